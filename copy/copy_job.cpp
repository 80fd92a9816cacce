#include "copy/copy_job.h"

#include <shlwapi.h>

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

CopyJob::CopyJob() : current_(type_.entries.end()) { copier_.clear(); }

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
  delete reader_;
  delete writer_;
  reader_ = nullptr;
  writer_ = nullptr;
}

void CopyJob::setDiscIDs(const std::string &gameDiscID, const std::string &dataDiscID) {
  gameDiscID_ = gameDiscID;
  dataDiscID_ = dataDiscID;
}

bool CopyJob::prepare(const InstTypeInfo &type, const char *sourceFolder, const char *destFolder) {
  if (running_) return false;
  type_ = type;
  current_ = type_.entries.begin();
  if (sourceFolder != nullptr) lstrcpynA(sourceFolder_, sourceFolder, 260);
  if (destFolder != nullptr) lstrcpynA(destFolder_, destFolder, 260);
  running_ = true;
  cancelRequest_ = false;
  copier_.clear();
  journal_ = CopyJournal();
  lastFolderMade_.clear();
  return true;
}

bool CopyJob::requestCancel() {
  if (!running_) return false;
  cancelRequest_ = true;
  return true;
}

void CopyJob::deactivate() { running_ = false; }

IoResult CopyJob::step() {
  if (!running_) return IoResult{COPY_NOT_PREPARED, 0};
  if (cancelRequest_) copier_.cancel();
  // Without both IDs no disc swap is possible, so a missing file is put to the user at once.
  bool reportMissing = gameDiscID_.empty() || dataDiscID_.empty();

  if (reader_ == nullptr) {
    // A standing cancel opens nothing more: no next file, no disc request, and no completion either.
    if (cancelRequest_) return IoResult{COPY_CANCELED, copier_.getResult().count};
    if (current_ == type_.entries.end()) {
      journal_.commit();
      return IoResult{COPY_ALL_DONE, 0};
    }
    const std::string &entry = *current_;
    trace.print("new file : %s", entry.c_str());
    sourcePath_ = appendPath(std::string(sourceFolder_), entry);
    reader_ = new Reader(sourcePath_, blockSize_, reportMissing);
    trace.print("#404080reader : %s", sourcePath_.c_str());
    if (reader_->getHandle() == nullptr) {
      // Nothing of this disc is held open while the other one is asked for.
      releaseFiles();
      if (!cancelRequest_ && requestDisc(sourcePath_.empty() ? '\0' : sourcePath_[0], 2))
        reader_ = new Reader(sourcePath_, blockSize_, reportMissing);
    }
    // The user may have cancelled while a question of the Reader or the disc request was open.
    if (reader_ == nullptr || reader_->getHandle() == nullptr || cancelRequest_) {
      releaseFiles();
      return IoResult{COPY_CANCELED, 0};
    }

    destPath_ = appendPath(std::string(destFolder_), entry);
    makeFolderOf(destPath_);
    writer_ = new Writer(destPath_, blockSize_);
    trace.print("#404080writer: %s", destPath_.c_str());
    if (writer_->getHandle() == nullptr) {
      releaseFiles();
      return IoResult{COPY_CANCELED, 0};
    }
    journal_.fileCreated(destPath_, writer_->replaced() ? &writer_->original() : nullptr);
    if (cancelRequest_) {
      // Cancelled during the read-only question: the file just made goes with the rollback.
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
  }

  // The decision uses the result read before the pause.
  IoResult seen = copier_.getResult();
  pauseAfterLook(seen.status);
  switch (seen.status) {
    case COPY_CANCELED:
      releaseFiles();
      return seen;
    case COPY_FILE_DONE:
    case COPY_READ_FAILED:
    case COPY_WRITE_FAILED:
      closeFile(seen.status == COPY_FILE_DONE);
      ++current_;
      return seen;
    default:
      return seen;
  }
}

void CopyJob::closeFile(bool complete) {
  bool attributesCopied = false;
  if (complete) {
    attributesCopied = copyTimesAndAttributes(reader_->getHandle(), writer_->getHandle());
    if (!attributesCopied) copyFileTimes(reader_->getHandle(), writer_->getHandle());
    trace.print("コピー完了：%d[sec]", static_cast<int>((GetTickCount() - fileStartTick_) / 1000));
  }
  releaseFiles();
  if (complete && !attributesCopied) copyAttributes(sourcePath_.c_str(), destPath_.c_str());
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
  } else if (HIWORD(GetQueueStatus(wakeMask)) == 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPauseMs, wakeMask);
  }
}

void CopyJob::makeFolderOf(const std::string &path) {
  std::string folder = FolderOf(path);
  // Entries of one folder follow each other: the folder is made once for all of them.
  if (folder.empty() || folder == lastFolderMade_) return;
  // A folder that cannot be made shows its own message; the Writer then fails.
  std::vector<char> existed(folder.size() + MAX_PATH, '\0');
  bool made = makeDirectory(folder.c_str(), existed.data());
  trace.print("#404080makedir : %s", folder.c_str());
  // Every folder below the one that was there is this run's, also those of a failed attempt.
  std::vector<std::string> created;
  std::vector<char> walk(folder.begin(), folder.end());
  walk.push_back('\0');
  while (std::string(walk.data()) != existed.data()) {
    if (PathIsDirectoryA(walk.data())) created.insert(created.begin(), walk.data());
    if (!PathRemoveFileSpecA(walk.data())) break;
  }
  for (const std::string &each : created) journal_.folderMade(each);
  lastFolderMade_ = made ? folder : std::string();
}
