#pragma once
// Copies the entries of one install type from the source folder to the destination folder, one file
// after another, driven by repeated step() calls from the dialog's thread. Asks for the other disc
// when a file is missing and both disc IDs are known.
#include <windows.h>

#include <cstddef>
#include <list>
#include <string>
#include <vector>

#include "config/inst_type.h"
#include "copy/append_path.h"
#include "copy/copy_journal.h"
#include "copy/copy_status.h"
#include "copy/disc_changer.h"
#include "copy/file_copier.h"
#include "copy/file_size.h"
#include "copy/writer.h"

class Reader;


class CopyJob {
 public:
  static const DWORD kBlockSize = 16384;

  CopyJob();
  virtual ~CopyJob();
  CopyJob(const CopyJob &) = delete;
  CopyJob &operator=(const CopyJob &) = delete;

  // Takes a copy of type and the two folders (each ending in a backslash, at most 259 characters;
  // null keeps the folder held before): the source a disc path (cp932, framework/disc_files.h), the
  // destination in the system's code page, starts at the first entry, clears the copier. False, and
  // nothing changed, while the job is already running.
  bool prepare(const InstTypeInfo &type, const char *sourceFolder, const char *destFolder);
  // Starts the next entry or looks at the one being copied. Returns the status with the KB copied
  // so far in this job (0 with COPY_ALL_DONE, COPY_NOT_PREPARED and a failed open). While a cancel
  // request stands it opens nothing more and ends in COPY_CANCELED, never in COPY_ALL_DONE.
  // COPY_ALL_DONE drops the files that the copy set aside, unless the journal was handed in (its
  // owner commits it once the whole installation is complete).
  // A step that has a file in progress waits up to 100 ms, less when the copy thread ends first
  // (or, with setWakeOnInput, when input for this thread arrives).
  IoResult step();
  // While running: the copy stops at the next step (true). Otherwise false.
  bool requestCancel();
  // Ends the job; a later prepare may start it again.
  void deactivate();
  // Asks for disc `which` (1 game, 0 data, 2 the one not in the drive) and checks driveLetter:\disc.id.
  // True when the wanted disc was inserted and recognised; false when the user cancelled or there is
  // no data disc ID. Holds no file open while it asks.
  bool requestDisc(char driveLetter, int which);
  // Gives dest the creation, access and write times of source.
  static bool copyFileTimes(HANDLE source, HANDLE dest);
  // Gives dest the attributes of source (a disc path) without the read-only bit.
  static bool copyAttributes(const char *source, const char *dest);
  // Both of the above through the two open files, where the system offers it; false when it does not
  // (or fails), and then nothing need have changed.
  static bool copyTimesAndAttributes(HANDLE source, HANDLE dest);
  // A file copied whole gets its source's times (while both are open) and attributes (without the
  // read-only bit), and both files are closed. The copy thread does it before it reports the file done.
  static void finishCopiedFile(Reader *reader, Writer *writer);
  // Sum of the entries' sizes in KB (each rounded down) joined to sourceFolder (a disc path), read from the folders'
  // listings; an entry that is not there counts 0 (wraps modulo 2^32).
  DWORD sumEntrySizesKB(const char *sourceFolder, const InstTypeInfo &type);
  // Undoes what the journal holds: deletes the files this run created, puts back every file it
  // replaced (same name, bytes, attributes and times) and removes the folders it made when they are
  // empty. Nothing this run did not touch is touched. True when every file is back as it was; failures
  // (may be null) lists those that are not. type is the one prepared; what was done is known without it.
  bool rollback(const InstTypeInfo &type, std::vector<RestoreFailure> *failures = nullptr);
  // The journal that hears of every change before it is made, kept by the caller from now on (null: the
  // job's own, in memory). prepare() leaves a journal handed in as it is.
  void useJournal(CopyJournal *journal);
  CopyJournal &journal() { return *journal_; }

  // Who brings the other disc (null: the player, asked to put it into the drive). Kept by the caller.
  void setDiscChanger(DiscChanger *changer) { discChanger_ = changer; }
  // The GameDiscID and DataDiscID values of inst.inf; an empty data disc ID means no disc swap.
  void setDiscIDs(const std::string &gameDiscID, const std::string &dataDiscID);
  // Which disc is in the drive: 1 game disc, 0 data disc.
  int currentDisc() const { return currentDisc_; }
  bool isRunning() const { return running_; }
  const char *sourceFolder() const { return sourceFolder_; }
  const char *destinationFolder() const { return destFolder_; }
  // Full paths of the folders this run made in the destination, a folder before those inside it;
  // kept after completion, empty after a rollback and at the next prepare.
  std::vector<std::string> foldersMade() const { return journal_->foldersMade(); }
  // true: the pause of step() also ends as soon as input for the calling thread waits, so that a
  // message pump calling step() stays responsive. Off by default.
  void setWakeOnInput(bool on) { wakeOnInput_ = on; }

 private:
  void pauseAfterLook(CopyStatus seen);
  // Closes every file the job holds: the entry's and the next one's.
  void releaseFiles();
  void releaseCurrent();
  void releaseAhead();
  // The next entry's destination, made ahead, is deleted again: the copy stops before it.
  void dropAhead();
  // Closes both files of the entry; a complete one is finished first if the copy thread has not done so.
  void closeFile(bool complete);
  // While the thread copies: opens the next entry when that needs no question (its source opens at once
  // and its destination is new, in the folder made last), so that its step finds it ready.
  void openNextAhead();
  // Opens the entry's source (asking for the other disc when it is missing) and its destination, with
  // every question of the Reader and the Writer. False when the copy cannot go on: cancelled, or a file
  // that could not be opened.
  bool openCurrent(bool reportMissing);
  // Makes the folder of a destination path, recording every folder made for the rollback.
  void makeFolderOf(const std::string &path);
  // Announces the entries' destinations where nothing is yet, all at once: one wait for the disk
  // instead of one per file. False when the journal could not take them.
  bool announceDestinations();

  Reader *reader_ = nullptr;
  Writer *writer_ = nullptr;
  // The next entry, opened by the dialog's thread while the thread copies this one.
  Reader *aheadReader_ = nullptr;
  Writer *aheadWriter_ = nullptr;
  FileCopier copier_;
  bool running_ = false;
  InstTypeInfo type_;
  std::list<std::string>::const_iterator current_;
  bool cancelRequest_ = false;
  DWORD blockSize_ = kBlockSize;
  char sourceFolder_[261] = {};
  char destFolder_[261] = {};
  int currentDisc_ = 1;
  std::string gameDiscID_;
  std::string dataDiscID_;
  DiscChanger *discChanger_ = nullptr;

  // What this run changed, for the rollback; the set-aside files are dropped on completion.
  CopyJournal ownJournal_;
  CopyJournal *journal_ = &ownJournal_;
  WriterLinks writerLinks() { return WriterLinks{journal_, &cancelRequest_}; }
  std::string lastFolderMade_;
  bool destinationsAnnounced_ = false;
  std::string sourcePath_;  // of the entry being copied
  std::string destPath_;
  DWORD fileStartTick_ = 0;
  bool wakeOnInput_ = false;
};
