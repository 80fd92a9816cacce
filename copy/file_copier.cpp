#include "copy/file_copier.h"

#include <memory>
#include <new>

#include "config/setup_log.h"
#include "copy/copy_seams.h"
#include "copy/reader.h"
#include "copy/writer.h"

unsigned __stdcall CopyThread(void *argument) {
  trace.print("FileCopier::CopyThread() : 同期コピースレッド");
  const CopyParams params = *static_cast<const CopyParams *>(argument);
  if (params.result == nullptr || params.reader == nullptr || params.writer == nullptr || params.blockSize == 0 ||
      params.kbCounter == nullptr || params.cancelFlag == nullptr) {
    trace.print("FileCopier::CopyThread : パラメータ異常");
    return 0;
  }
  char *buffer = new (std::nothrow) char[params.blockSize];
  if (buffer == nullptr) {
    // Without a buffer the file cannot be copied; stop it like a cancel so that nobody waits for ever.
    trace.print("FileCopier::CopyThread : バッファを確保できませんでした");
    params.result->status.store(COPY_CANCELED);
    return 0;
  }
  if (params.cancelFlag->load()) {
    params.result->status.store(COPY_CANCELED);
    delete[] buffer;
    return 0;
  }
  for (;;) {
    IoResult read = params.reader->read(buffer);
    IoResult written = params.writer->write(buffer, read.count);
    CopyStatus status = read.status;
    if (read.status == COPY_READ_FAILED) {
      status = COPY_READ_FAILED;
    } else if (written.status == COPY_WRITE_FAILED) {
      status = COPY_WRITE_FAILED;
    }
    if (status == COPY_FILE_DONE && params.finish != nullptr) params.finish(params.reader, params.writer);
    // Written by this thread only; whole KB of this block.
    DWORD kb = params.kbCounter->load() + (read.count >> 10);
    params.kbCounter->store(kb);
    // The count before the status: whoever reads an end (status first, as getResult does) also reads
    // the count that includes the last block.
    params.result->count.store(kb);
    params.result->status.store(status);
    if (status == COPY_FILE_DONE || status == COPY_READ_FAILED || status == COPY_WRITE_FAILED) {
      trace.print("FileCopier::CopyThread : コピー完了");
      break;
    }
    if (params.cancelFlag->load()) {
      params.result->status.store(COPY_CANCELED);
      break;
    }
  }
  delete[] buffer;
  return 0;
}

struct CopyWorkerState {
  CopyWorkerState()
      : workReady(CreateEventA(nullptr, FALSE, FALSE, nullptr)), fileDone(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
  virtual ~CopyWorkerState() {
    if (workReady != nullptr) CloseHandle(workReady);
    if (fileDone != nullptr) CloseHandle(fileDone);
  }
  CopyWorkerState(const CopyWorkerState &) = delete;
  CopyWorkerState &operator=(const CopyWorkerState &) = delete;

  HANDLE workReady;  // auto-reset: a file (or the end) is waiting for the thread
  HANDLE fileDone;   // auto-reset: wakes a wait for the end of a file; filesDone tells whether it ended
  std::atomic<unsigned> filesDone{0};  // files the thread has finished, counted after it let go of them
  std::atomic<bool> quit{false};
  CopyParams params;  // written only while the thread is between files
  SharedResult result;
  std::atomic<DWORD> kbCounter{0};
  std::atomic<bool> cancel{false};
};

namespace {
// Serves file after file: one thread for the whole job instead of one per file, which costs more than
// copying a small file.
unsigned __stdcall CopyWorker(void *argument) {
  std::unique_ptr<std::shared_ptr<CopyWorkerState>> handed(static_cast<std::shared_ptr<CopyWorkerState> *>(argument));
  std::shared_ptr<CopyWorkerState> state = *handed;
  handed.reset();
  for (;;) {
    WaitForSingleObject(state->workReady, INFINITE);
    if (state->quit.load()) break;
    CopyThread(&state->params);
    state->filesDone.fetch_add(1);
    SetEvent(state->fileDone);
  }
  return 0;
}
}  // namespace

FileCopier::~FileCopier() {
  if (state_ == nullptr) return;
  // The thread finishes a file in hand (the job has raised the cancel flag), then sees the end.
  state_->quit.store(true);
  SetEvent(state_->workReady);
  if (thread_ != nullptr) CloseHandle(thread_);
}

bool FileCopier::startThread() {
  if (thread_ != nullptr) return true;
  if (state_ == nullptr) state_ = std::make_shared<CopyWorkerState>();
  if (state_->workReady == nullptr || state_->fileDone == nullptr) return false;
  auto *handed = new (std::nothrow) std::shared_ptr<CopyWorkerState>(state_);
  if (handed == nullptr) return false;
  unsigned id = 0;
  uintptr_t handle = g_beginThreadRoutine.load()(nullptr, 0, &CopyWorker, handed, 0, &id);
  if (handle == 0) {
    delete handed;
    return false;
  }
  thread_ = reinterpret_cast<HANDLE>(handle);
  return true;
}

void FileCopier::clear() {
  reader_ = nullptr;
  writer_ = nullptr;
  blockSize_ = 0;
  if (state_ == nullptr) state_ = std::make_shared<CopyWorkerState>();
  state_->kbCounter.store(0);
  state_->cancel.store(false);
}

bool FileCopier::start(Reader *reader, Writer *writer, DWORD blockSize) {
  reader_ = reader;
  writer_ = writer;
  blockSize_ = blockSize;
  if (state_ == nullptr) state_ = std::make_shared<CopyWorkerState>();
  state_->result.status.store(COPY_WAITING);
  if (!startThread()) return false;
  // The last file's end may be published a moment before the thread is between files.
  while (busy_ && !fileFinished()) WaitForSingleObject(state_->fileDone, INFINITE);
  CopyParams &params = state_->params;
  params.result = &state_->result;
  params.reader = reader;
  params.writer = writer;
  params.blockSize = blockSize;
  params.kbCounter = &state_->kbCounter;
  params.cancelFlag = &state_->cancel;
  params.finish = finish_;
  busy_ = true;
  ++filesStarted_;
  SetEvent(state_->workReady);
  return true;
}

void FileCopier::cancel() {
  if (state_ == nullptr) state_ = std::make_shared<CopyWorkerState>();
  state_->cancel.store(true);
}

IoResult FileCopier::getResult() {
  IoResult seen;
  if (state_ == nullptr) return seen;
  seen.status = state_->result.status.load();
  seen.count = state_->result.count.load();
  if (busy_ && fileFinished()) busy_ = false;
  return seen;
}

bool FileCopier::fileFinished() const { return state_->filesDone.load() == filesStarted_; }

bool FileCopier::isRunning() const { return busy_; }

void FileCopier::waitForEnd(DWORD timeoutMs, DWORD wakeMask) {
  if (!busy_) return;
  // The counter, not the event, says whether the file is finished: a file seen finished by the counter
  // leaves its event set, and the next wait may wake for it once more.
  const DWORD startTick = GetTickCount();
  for (;;) {
    if (fileFinished()) {
      busy_ = false;
      return;
    }
    DWORD waited = GetTickCount() - startTick;
    if (waited >= timeoutMs) return;
    DWORD outcome;
    if (wakeMask == 0) {
      outcome = WaitForSingleObject(state_->fileDone, timeoutMs - waited);
    } else {
      // Input in the queue ends the pause at once, also input that an earlier peek saw but left there
      // (the pump takes one message per pass); new input ends it when it arrives.
      if (GetQueueStatus(wakeMask) != 0) return;
      outcome = MsgWaitForMultipleObjects(1, &state_->fileDone, FALSE, timeoutMs - waited, wakeMask);
    }
    if (outcome != WAIT_OBJECT_0) {
      if (fileFinished()) busy_ = false;
      return;
    }
  }
}
