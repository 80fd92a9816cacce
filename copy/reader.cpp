/*
 * Opens the source file of one copy, named by a disc path, with share mode 0 and reads it block by
 * block, turning each failure the user can act on into a Retry/Cancel prompt. The asking
 * constructor picks its message from what the failure looks like: a missing file (only when
 * reportMissing_ is set), a sharing violation, or any other error. It tries again after each
 * Retry. read() goes through g_readFileRoutine instead of calling ReadFile directly. It keeps
 * position_ so that a retry after a failed read can seek back to the start of that block.
 */
#include "copy/reader.h"

#include "config/setup_log.h"
#include "copy/copy_seams.h"
#include "framework/disc_files.h"
#include "framework/prompt.h"

namespace {
const char kOpenCaption[] = "ファイルが開けませんでした";
const char kNotFound[] =
    "コピー元のファイルが見つかりませんでした。キャンセルボタンを押すとインストールを中止します\n\n　ファイル名：";
const char kInUse[] =
    "コピー元のファイルを開けませんでした。ファイルはすでに他のアプリケーションによって開かれています。"
    "キャンセルボタンを押すとインストールを中止します\n\n　ファイル名：";
const char kCannotOpen[] =
    "コピー元のファイルを開けませんでした。キャンセルボタンを押すとインストールを中止します\n\n　ファイル名：";
const char kReadFailed[] =
    "ファイルの読み込みに失敗しました。キャンセルボタンでインストールを中断します\n\n　ファイル名：";
const char kReadCaption[] = "ファイル読込エラー";

// A disc path is cp932 text like the message around it.
std::string Quoted(const char *text, const std::string &path) { return text + ("\"" + path + "\""); }
}  // namespace

Reader::Reader(std::string path, DWORD blockSize, bool reportMissing)
    : FileBase(path.c_str(), blockSize), reportMissing_(reportMissing) {
  if (open(path)) return;
  DWORD error = GetLastError();
  trace.print("Reader::Reader( %s ) failed. [0x%X]", path.c_str(), static_cast<unsigned>(error));
  // Each round checks the file's attributes again, so a file that vanishes or reappears between
  // retries gets the matching message; error always comes from the latest failed open.
  for (;;) {
    const char *text;
    if (GetDiscFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
      if (!reportMissing_) return;
      text = kNotFound;
    } else {
      text = error == ERROR_SHARING_VIOLATION ? kInUse : kCannotOpen;
    }
    std::string message = Quoted(text, path);
    // Anything but Retry, whether Cancel or a prompt that could not be shown, gives up and leaves
    // the file unopened.
    if (ShowPrompt(nullptr, message.c_str(), kOpenCaption, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return;
    if (open(path)) return;
    error = GetLastError();
  }
}

Reader::Reader(std::string path, DWORD blockSize, NoQuestions)
    : FileBase(path.c_str(), blockSize), reportMissing_(false) {
  open(path);
}

bool Reader::open(const std::string &path) {
  // Share mode 0: nothing else may change the file while it is copied.
  HANDLE file = CreateDiscFile(path, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A file just opened is read from its beginning.
  handle_ = file;
  return true;
}

const char *Reader::getPath() const { return path_; }

IoResult Reader::read(void *buffer) {
  // A constructor that gave up left no handle, so there is nothing to read and no prompt to show.
  if (handle_ == nullptr) return IoResult{COPY_READ_FAILED, 0};
  for (;;) {
    DWORD done = 0;
    if (g_readFileRoutine.load()(handle_, buffer, blockSize_, &done, nullptr)) {
      position_ += done;
      // A short read marks the last block, including 0 bytes at the end of the file. For example,
      // blockSize 65536 with 1000 bytes left gives COPY_FILE_DONE with 1000.
      return IoResult{done == blockSize_ ? COPY_OK : COPY_FILE_DONE, done};
    }
    std::string message = Quoted(kReadFailed, path_);
    if (ShowPrompt(nullptr, message.c_str(), kReadCaption, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
      return IoResult{COPY_READ_FAILED, 0};
    // Back to the start of the failed block: a partial read must not skip data.
    LONG high = static_cast<LONG>(position_ >> 32);
    // position_ is split into its two 32-bit halves for SetFilePointer. For example, position
    // 0x100000200 gives high 1 and low 0x200.
    SetFilePointer(handle_, static_cast<LONG>(position_ & 0xFFFFFFFFu), &high, FILE_BEGIN);
  }
}
