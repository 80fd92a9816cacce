#include "copy/copy_job.h"

#include <shlwapi.h>

#include <iterator>
#include <set>
#include <vector>

#include "config/setup_log.h"
#include "copy/directories.h"
#include "copy/reader.h"
#include "copy/writer.h"

namespace {
const DWORD kPauseMs = 100;

// The text up to its last backslash (a double-byte character's second byte does not count);
// empty when it has none.
std::string FolderOf(const std::string &path) {
  const char *start = path.c_str();
  const char *lastSlash = nullptr;
  for (const char *p = start; *p != '\0'; p = CharNextA(p))
    if (*p == '\\') lastSlash = p;
  return lastSlash == nullptr ? std::string() : std::string(start, lastSlash);
}
}  // namespace

CopyJob::CopyJob() : current_(type_.entries.end()) {
  copier_.clear();
  copier_.setFileFinisher(&CopyJob::finishCopiedFile);
}

CopyJob::~CopyJob() {
  copier_.getResult();
  if (copier_.isRunning()) {
    // The thread still uses the two files: stop it, and leave them to it rather than pull them away.
    copier_.cancel();
    reader_ = nullptr;
    writer_ = nullptr;
  }
  releaseFiles();
}

void CopyJob::releaseFiles() {
  releaseCurrent();
  releaseAhead();
}

void CopyJob::releaseCurrent() {
  delete reader_;
  delete writer_;
  reader_ = nullptr;
  writer_ = nullptr;
}

void CopyJob::releaseAhead() {
  delete aheadReader_;
  delete aheadWriter_;
  aheadReader_ = nullptr;
  aheadWriter_ = nullptr;
}

void CopyJob::dropAhead() {
  if (aheadWriter_ == nullptr) return;
  std::string made = aheadWriter_->getPath();
  releaseAhead();
  // Made new by this run a moment ago and never written to: nothing of the user's is in it.
  DeleteFileA(made.c_str());
}

void CopyJob::setDiscIDs(const std::string &gameDiscID, const std::string &dataDiscID) {
  gameDiscID_ = gameDiscID;
  dataDiscID_ = dataDiscID;
}

bool CopyJob::prepare(const InstTypeInfo &type, const char *sourceFolder, const char *destFolder) {
  if (running_) return false;
  releaseAhead();
  type_ = type;
  current_ = type_.entries.begin();
  if (sourceFolder != nullptr) lstrcpynA(sourceFolder_, sourceFolder, 260);
  if (destFolder != nullptr) lstrcpynA(destFolder_, destFolder, 260);
  running_ = true;
  cancelRequest_ = false;
  copier_.clear();
  if (journal_ == &ownJournal_) ownJournal_.reset();
  lastFolderMade_.clear();
  destinationsAnnounced_ = false;
  return true;
}

bool CopyJob::requestCancel() {
  if (!running_) return false;
  cancelRequest_ = true;
  return true;
}

void CopyJob::deactivate() {
  running_ = false;
  releaseAhead();
}

IoResult CopyJob::step() {
  if (!running_) return IoResult{COPY_NOT_PREPARED, 0};
  if (cancelRequest_) {
    copier_.cancel();
    dropAhead();
  }
  // Without both IDs no disc swap is possible, so a missing file is put to the user at once.
  bool reportMissing = gameDiscID_.empty() || dataDiscID_.empty();

  if (reader_ == nullptr) {
    // A standing cancel opens nothing more: no next file, no disc request, and no completion either.
    if (cancelRequest_) {
      releaseFiles();
      return IoResult{COPY_CANCELED, copier_.getResult().count};
    }
    if (current_ == type_.entries.end()) {
      releaseFiles();
      if (journal_ == &ownJournal_) ownJournal_.commit();
      return IoResult{COPY_ALL_DONE, 0};
    }
    if (!destinationsAnnounced_) {
      if (!announceDestinations()) {
        releaseFiles();
        return IoResult{COPY_CANCELED, 0};
      }
      destinationsAnnounced_ = true;
    }
    const std::string &entry = *current_;
    trace.print("new file : %s", entry.c_str());
    sourcePath_ = appendPath(std::string(sourceFolder_), entry);
    destPath_ = appendPath(std::string(destFolder_), entry);
    if (aheadReader_ != nullptr) {
      // Opened while the file before was copied; its new destination is in the journal already.
      reader_ = aheadReader_;
      writer_ = aheadWriter_;
      aheadReader_ = nullptr;
      aheadWriter_ = nullptr;
    } else if (!openCurrent(reportMissing)) {
      releaseFiles();
      return IoResult{COPY_CANCELED, 0};
    }
    if (!copier_.start(reader_, writer_, blockSize_)) {
      // No thread will ever report on this file: stop here as for a file that could not be opened,
      // leaving the empty destination to the rollback.
      trace.print("FileCopier::start failed : %s", destPath_.c_str());
      releaseFiles();
      return IoResult{COPY_CANCELED, copier_.getResult().count};
    }
    fileStartTick_ = GetTickCount();
    openNextAhead();
  }
  // The decision uses the result read before the pause.
  IoResult seen = copier_.getResult();
  pauseAfterLook(seen.status);
  switch (seen.status) {
    case COPY_CANCELED:
      dropAhead();
      releaseFiles();
      return seen;
    case COPY_READ_FAILED:
    case COPY_WRITE_FAILED:
      dropAhead();
      closeFile(false);
      ++current_;
      return seen;
    case COPY_FILE_DONE:
      closeFile(true);
      ++current_;
      return seen;
    default:
      return seen;
  }
}

bool CopyJob::openCurrent(bool reportMissing) {
  reader_ = new Reader(sourcePath_, blockSize_, reportMissing);
  trace.print("#404080reader : %s", sourcePath_.c_str());
  if (reader_->getHandle() == nullptr) {
    // Nothing of this disc is held open while the other one is asked for.
    releaseFiles();
    if (!cancelRequest_ && requestDisc(sourcePath_.empty() ? '\0' : sourcePath_[0], 2)) {
      // The other disc may be in another place than this one (a changer's folder).
      sourcePath_ = appendPath(std::string(sourceFolder_), *current_);
      reader_ = new Reader(sourcePath_, blockSize_, reportMissing);
    }
  }
  // The user may have cancelled while a question of the Reader or the disc request was open.
  if (reader_ == nullptr || reader_->getHandle() == nullptr || cancelRequest_) return false;

  makeFolderOf(destPath_);
  writer_ = new Writer(destPath_, blockSize_, writerLinks());
  trace.print("#404080writer: %s", destPath_.c_str());
  if (writer_->getHandle() == nullptr) return false;
  return !cancelRequest_;
}

void CopyJob::openNextAhead() {
  if (cancelRequest_ || current_ == type_.entries.end()) return;
  auto next = std::next(current_);
  if (next == type_.entries.end()) return;
  std::string dest = appendPath(std::string(destFolder_), *next);
  // Making a folder may ask the user something: only an entry of the folder made last is opened ahead.
  if (lastFolderMade_.empty() || FolderOf(dest) != lastFolderMade_) return;
  aheadReader_ = new Reader(appendPath(std::string(sourceFolder_), *next), blockSize_, Reader::NoQuestions());
  if (aheadReader_->getHandle() != nullptr) {
    aheadWriter_ = new Writer(dest, blockSize_, Writer::NoQuestions(), writerLinks());
    if (aheadWriter_->getHandle() != nullptr) return;
  }
  // Anything that needs a question, a disc or a file set aside waits for the entry's own step.
  releaseAhead();
}

void CopyJob::closeFile(bool complete) {
  if (complete && reader_->getHandle() != nullptr && writer_->getHandle() != nullptr)
    finishCopiedFile(reader_, writer_);
  if (complete) trace.print("コピー完了：%d[sec]", static_cast<int>((GetTickCount() - fileStartTick_) / 1000));
  if (complete) setupLog.print("コピー: %s\n", destPath_.c_str());
  releaseCurrent();
}

void CopyJob::pauseAfterLook(CopyStatus seen) {
  DWORD wakeMask = wakeOnInput_ ? QS_ALLINPUT : 0;
  if (copier_.isRunning()) {
    // Ends as soon as the thread does, so a finished file costs no full pause.
    copier_.waitForEnd(kPauseMs, wakeMask);
    return;
  }
  if (IsFinalCopyStatus(seen)) return;
  if (wakeMask == 0) {
    Sleep(kPauseMs);
  } else if (GetQueueStatus(wakeMask) == 0) {  // waiting input of any age ends the pause at once
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPauseMs, wakeMask);
  }
}

bool CopyJob::announceDestinations() {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const std::string &entry : type_.entries) {
    std::string path = appendPath(std::string(destFolder_), entry);
    if (!seen.insert(path).second || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    paths.push_back(path);
  }
  return journal_->filesToCreate(paths);
}

void CopyJob::useJournal(CopyJournal *journal) { journal_ = journal != nullptr ? journal : &ownJournal_; }

void CopyJob::makeFolderOf(const std::string &path) {
  std::string folder = FolderOf(path);
  // Entries of one folder follow each other: the folder is made once for all of them.
  if (folder.empty() || folder == lastFolderMade_) return;
  // A folder that cannot be made (or announced) shows its own message; the Writer then fails.
  bool made = makeDirectory(folder.c_str(), nullptr, journal_);
  trace.print("#404080makedir : %s", folder.c_str());
  lastFolderMade_ = made ? folder : std::string();
}
