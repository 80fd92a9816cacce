#include "uninst/handoff.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/message_pump.h"
#include "framework/owned_handle.h"

namespace {

// How long the copy waits for the original to end after handing it the result; the original ends
// at once, so this only bounds a hung original (its file is then left, with a question).
const DWORD kOriginalEndMs = 30000;

const char *skipBlanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The next blank-separated word, p moved behind it.
std::string nextWord(const char *&p) {
  p = skipBlanks(p);
  const char *start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  return std::string(start, p);
}

bool parseHandle(const std::string &word, HANDLE &handle) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(word.c_str(), nullptr, 10)));
  return true;
}

std::string handleWord(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace

bool ParseCloneCommandLine(const char *commandLine, CloneArgs &args) {
  if (commandLine == nullptr) return false;
  const char *p = skipBlanks(commandLine);
  // The program: a quoted text or the first word.
  if (*p == '"') {
    const char *close = std::strchr(p + 1, '"');
    if (close == nullptr) return false;
    p = close + 1;
  } else {
    nextWord(p);
  }
  if (nextWord(p) != "/clone") return false;
  CloneArgs parsed;
  if (!parseHandle(nextWord(p), parsed.original) || !parseHandle(nextWord(p), parsed.report)) return false;
  const std::string silent = nextWord(p);
  if (silent != "0" && silent != "1") return false;
  parsed.silent = silent == "1";
  parsed.installFolder = skipBlanks(p);
  while (!parsed.installFolder.empty() &&
         (parsed.installFolder.back() == ' ' || parsed.installFolder.back() == '\t'))
    parsed.installFolder.pop_back();
  if (parsed.installFolder.empty()) return false;
  args = parsed;
  return true;
}

std::string CloneArguments(const CloneArgs &args) {
  // The folder goes last and unquoted: a quote after a backslash (or after a double-byte character
  // ending in 0x5C) would be read as an escaped quote by the runtime's own parser.
  return "/clone " + handleWord(args.original) + " " + handleWord(args.report) + " " + (args.silent ? "1" : "0") +
         " " + args.installFolder;
}

int HandOff(const std::string &selfPath, const std::string &installFolder, bool silent, bool &started) {
  started = false;
  char tempFolder[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathA(MAX_PATH, tempFolder);
  if (tempLength == 0 || tempLength >= MAX_PATH) return 0;
  char copyPath[MAX_PATH + 1] = {};
  if (GetTempFileNameA(tempFolder, "uns", 0, copyPath) == 0) return 0;
  if (!CopyFileA(selfPath.c_str(), copyPath, FALSE)) {
    DeleteFileA(copyPath);
    return 0;
  }
  SetFileAttributesA(copyPath, FILE_ATTRIBUTE_NORMAL);  // a copy of a read-only file is read-only

  SECURITY_ATTRIBUTES inherit;
  std::memset(&inherit, 0, sizeof inherit);
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  // Held by the copy until it ends; its file goes with the last handle. Sharing for reading is all the
  // loader needs (it shares deletion itself), and FILE_SHARE_DELETE is unknown to the 95 family.
  OwnedHandle deleteOnClose;
  *deleteOnClose.out() =
      CreateFileA(copyPath, GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (deleteOnClose.get() == INVALID_HANDLE_VALUE) {
    *deleteOnClose.out() = nullptr;
    DeleteFileA(copyPath);
    return 0;
  }
  OwnedHandle readEnd, writeEnd, self;
  if (!CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return 0;
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), self.out(), SYNCHRONIZE, TRUE,
                       0))
    return 0;

  CloneArgs args;
  args.original = self.get();
  args.report = writeEnd.get();
  args.silent = silent;
  args.installFolder = installFolder;
  std::string commandLine = "\"" + std::string(copyPath) + "\" " + CloneArguments(args);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  // The copy runs in the temporary folder, so that no process holds the install folder.
  if (!CreateProcessA(copyPath, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, tempFolder, &startup, &process))
    return 0;
  started = true;
  OwnedHandle copyProcess, copyThread;
  *copyProcess.out() = process.hProcess;
  *copyThread.out() = process.hThread;
  // Only the copy holds these now: the pipe ends when the copy reports or ends.
  writeEnd.reset();
  deleteOnClose.reset();

  DWORD code = 0;
  DWORD got = 0;
  if (ReadFile(readEnd.get(), &code, sizeof code, &got, nullptr) && got == sizeof code) return static_cast<int>(code);
  // The copy ended without handing over a result (declined, cancelled, failed): its own is the one.
  WaitForSingleObject(copyProcess.get(), INFINITE);
  DWORD copyCode = 0;
  if (!GetExitCodeProcess(copyProcess.get(), &copyCode)) copyCode = 1;
  return static_cast<int>(copyCode);
}

std::string MoveOriginalAway(const std::string &originalPath) {
  char tempFolder[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathA(MAX_PATH, tempFolder);
  if (tempLength == 0 || tempLength >= MAX_PATH) return std::string();
  char moved[MAX_PATH + 1] = {};
  if (GetTempFileNameA(tempFolder, "unr", 0, moved) == 0) return std::string();
  // No copy across drives: a copy would leave the running original's file where it is.
  if (!MoveFileExA(originalPath.c_str(), moved, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(moved);
    return std::string();
  }
  return moved;
}

void DeleteMovedOriginal(const std::string &movedPath) {
  if (movedPath.empty()) return;
  SetFileAttributesA(movedPath.c_str(), FILE_ATTRIBUTE_NORMAL);  // copied from a disc: read-only
  if (!DeleteFileA(movedPath.c_str())) MoveFileExA(movedPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void ReleaseOriginal(CloneArgs &args, int expectedCode, bool pumpMessages) {
  if (args.report != nullptr) {
    const DWORD code = static_cast<DWORD>(expectedCode);
    DWORD written = 0;
    WriteFile(args.report, &code, sizeof code, &written, nullptr);
    CloseHandle(args.report);
    args.report = nullptr;
  }
  if (args.original == nullptr) return;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kOriginalEndMs) break;
    const DWORD left = kOriginalEndMs - waited;
    if (!pumpMessages) {
      WaitForSingleObject(args.original, left);
      break;
    }
    if (MsgWaitForMultipleObjects(1, &args.original, FALSE, left, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) break;
    while (PumpOneMessage()) {
    }
  }
  CloseHandle(args.original);
  args.original = nullptr;
}
