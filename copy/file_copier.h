#pragma once
// Copies the files of a job on one worker thread, one after the other and block by block, while the
// dialog's thread polls.
// The two threads share three values only (the latest result, the KB counter and the cancel flag),
// each read and written as a whole, without a lock; besides them, the hand-over of a file (two events
// and the count of files finished). A file copied whole may be finished on the copy thread (a finisher)
// before its end is published.
#include <windows.h>

#include <atomic>
#include <memory>

#include "copy/copy_status.h"

class Reader;
class Writer;

// The latest result, published by the copy thread after each block: two separate values, so a
// reader may see them from two neighbouring blocks; the count is written first, so a status read
// before the count never comes with an older count than its own block's.
struct SharedResult {
  std::atomic<CopyStatus> status{COPY_WAITING};
  std::atomic<DWORD> count{0};  // KB total
};

// Called on the copy thread for a file copied whole, before its end is published: what is left to do
// with the two open files then.
using FileFinisher = void (*)(Reader *reader, Writer *writer);

// What the copier hands to its thread; the thread reads it once at its start.
struct CopyParams {
  SharedResult *result = nullptr;
  Reader *reader = nullptr;
  Writer *writer = nullptr;
  DWORD blockSize = 0;
  std::atomic<DWORD> *kbCounter = nullptr;
  std::atomic<bool> *cancelFlag = nullptr;
  FileFinisher finish = nullptr;
};

// The thread procedure for one file: copies params->reader to params->writer and publishes each
// block's status.
unsigned __stdcall CopyThread(void *params);

// What the copier and its copy thread share; the thread keeps it alive as long as it runs, so a copier
// that goes away while a file is still being copied pulls nothing from under the thread.
struct CopyWorkerState;

class FileCopier {
 public:
  FileCopier() = default;
  // Neither stops nor waits for a file being copied: the thread ends by itself after it.
  virtual ~FileCopier();
  FileCopier(const FileCopier &) = delete;
  FileCopier &operator=(const FileCopier &) = delete;

  // Forgets the last file's arguments, sets the KB counter to 0 and lowers the cancel flag.
  virtual void clear();
  // Hands reader and writer to the copy thread, which copies in blocks of blockSize; the status
  // becomes COPY_WAITING. One thread serves every file of the copier, started with the first one.
  // The cancel flag and the KB counter stay as they are. False when no thread could be started.
  virtual bool start(Reader *reader, Writer *writer, DWORD blockSize);
  // What the thread does with a file copied whole before it publishes COPY_FILE_DONE (none by default).
  void setFileFinisher(FileFinisher finish) { finish_ = finish; }
  // Raises the cancel flag; the thread stops after its current block. It stays raised until clear().
  virtual void cancel();
  // The latest status and KB total. Once the thread has finished the file, the copier forgets it;
  // the copy returned is the one read before that check.
  virtual IoResult getResult();
  // True while a file handed to the thread has not been seen finished.
  virtual bool isRunning() const;

  // Waits at most timeoutMs for the file being copied to be finished, and forgets it when it was.
  // wakeMask non-zero (QS_ALLINPUT, say): the wait also ends when input for the calling thread
  // arrives or is already waiting. Returns at once when no file is being copied.
  void waitForEnd(DWORD timeoutMs, DWORD wakeMask);

 private:
  bool startThread();
  // True once the thread has finished the last file handed to it.
  bool fileFinished() const;
  std::shared_ptr<CopyWorkerState> state_;
  HANDLE thread_ = nullptr;
  bool busy_ = false;
  unsigned filesStarted_ = 0;  // files handed to the thread, against its count of files finished
  Reader *reader_ = nullptr;
  Writer *writer_ = nullptr;
  DWORD blockSize_ = 0;
  FileFinisher finish_ = nullptr;
};
