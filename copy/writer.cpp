#include "copy/writer.h"

#include "config/setup_log.h"
#include "copy/copy_journal.h"
#include "framework/prompt.h"
#include "framework/ui_text.h"

namespace {
const char kReadOnly[] =
    "インストール先にはすでに読み取り専用属性のファイルが存在します。このファイルを上書きしてインストールを続行しますか？\n"
    "インストールを中止するには「いいえ」を選んで下さい。\n\n　ファイル名：";
const char kReadOnlyCaption[] = "読み取り専用ファイルが存在します";
const char kFolder[] =
    "インストール先にはすでに同名のフォルダが存在します。\nインストールを続行できません。インストールを中断します\n\n　ファイル名：";
const char kFolderCaption[] = "同名のフォルダが存在します";
const char kSystem[] =
    "インストール先にはすでに同名のシステムファイルが存在します。\nインストールを続行できません。インストールを中断します\n\n　ファイル名：";
const char kSystemCaption[] = "同名のシステムファイルが存在します";
const char kWriteFailed[] =
    "ファイルの書き込みに失敗しました。キャンセルボタンでインストールを中断します\n\n　ファイル名：";
const char kWriteCaption[] = "ファイル書込エラー";
const char kInUse[] =
    "ファイルが他のプログラムで使用されているため、置き換えることができません。\n"
    "ゲームを起動している場合はゲームを終了してから「再試行」を押してください。キャンセルボタンでインストールを中断します\n\n"
    "　ファイル名：";
const char kInUseCaption[] = "ファイルが使用中です";

std::string Quoted(const char *text, const std::string &path) { return text + ("\"" + PathInText(path) + "\""); }
}  // namespace

Writer::Writer(std::string path, DWORD blockSize, const WriterLinks &links)
    : FileBase(path.c_str(), blockSize), links_(links) {
  // Most destinations are new: one call makes them, and only a refusal looks at what is in the way.
  if (createNew(path)) return;
  // One look at what is in the way; the checks below all use it.
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      std::string message = Quoted(kReadOnly, path);
      if (ShowPrompt(nullptr, message.c_str(), kReadOnlyCaption, MB_YESNO | MB_ICONWARNING) != IDYES) return;
      // A cancel confirmed while the question was open touches nothing more.
      if (cancelled()) return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      std::string message = Quoted(kFolder, path);
      ShowPrompt(nullptr, message.c_str(), kFolderCaption, MB_OK | MB_ICONERROR);
      return;
    }
    if (attributes & FILE_ATTRIBUTE_SYSTEM) {
      std::string message = Quoted(kSystem, path);
      ShowPrompt(nullptr, message.c_str(), kSystemCaption, MB_OK | MB_ICONERROR);
      return;
    }
    // Only once nothing refuses the new file does the old one make room, so a refusal costs the user nothing.
    if (!setAsideAsking(path)) return;
    replaced_ = true;
  }
  // Made new, never truncated: the file system writes a truncated file out in full when it is closed,
  // which would stall the dialog's thread for each large file.
  if (!createNew(path)) {
    trace.print("Writer::Writer( %s ) failed.", path.c_str());
    if (replaced_) PutBack(original_);
    replaced_ = false;
  }
}

Writer::Writer(std::string path, DWORD blockSize, NoQuestions, const WriterLinks &links)
    : FileBase(path.c_str(), blockSize), links_(links) {
  createNew(path);
}

bool Writer::createNew(const std::string &path) {
  // Announced only where nothing is, since undoing the run deletes what it announced. Whatever is there now
  // is not the run's: an announcement made for the path before it came is withdrawn.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (links_.journal != nullptr) links_.journal->foundInTheWay(path);
    return false;
  }
  if (links_.journal != nullptr && !links_.journal->fileToCreate(path)) return false;
  HANDLE made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (made == INVALID_HANDLE_VALUE) {
    if (links_.journal != nullptr) links_.journal->fileNotCreated(path);
    return false;
  }
  handle_ = made;
  return true;
}

bool Writer::setAsideAsking(const std::string &path) {
  for (;;) {
    if (!ChooseSetAside(path, original_)) {
      trace.print("Writer::Writer( %s ) failed.", path.c_str());
      return false;
    }
    if (links_.journal != nullptr && !links_.journal->fileToSetAside(original_)) return false;
    if (MoveAside(original_)) return true;
    // A game still running holds its files: the player may close it and try again.
    if (!HeldByAnotherProgram(GetLastError())) return false;
    std::string message = Quoted(kInUse, path);
    if (ShowPrompt(nullptr, message.c_str(), kInUseCaption, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) return false;
    if (cancelled()) return false;
  }
}

const char *Writer::getPath() const { return path_; }

IoResult Writer::write(const void *buffer, DWORD count) {
  if (handle_ == nullptr) return IoResult{COPY_WRITE_FAILED, 0};
  for (;;) {
    DWORD done = 0;
    // A write that stopped short (a full disk can do that) is a failure too: the file would lack data.
    if (WriteFile(handle_, buffer, count, &done, nullptr) && done == count) {
      position_ += done;
      return IoResult{COPY_OK, 0};
    }
    std::string message = Quoted(kWriteFailed, path_);
    if (ShowPrompt(nullptr, message.c_str(), kWriteCaption, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
      return IoResult{COPY_WRITE_FAILED, 0};
    // Back to the start of the failed block: what a failed write left is written over.
    LONG high = static_cast<LONG>(position_ >> 32);
    SetFilePointer(handle_, static_cast<LONG>(position_ & 0xFFFFFFFFu), &high, FILE_BEGIN);
  }
}
