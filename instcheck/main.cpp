// instcheck [--utf8] GAME_DISC_FOLDER [DATA_DISC_FOLDER]: checks a disc set before it is pressed. Prints
// one line per finding and a summary; exit code 0 clean, 1 warnings only, 2 errors.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "framework/disc_files.h"
#include "instcheck/inst_check.h"

namespace {
const char kUsage[] =
    "使い方: instcheck [--utf8] ゲームディスクのフォルダ [データディスクのフォルダ]\n"
    "  --utf8  ファイルやパイプへの出力を UTF-8 にします（既定は Shift-JIS（cp932）。コンソールにはそのまま表示します）\n";

std::wstring WideFromCp932(const std::string &text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// Writes cp932 text: a console shows it as the characters they are whatever its code page; a file or
// a pipe gets cp932 bytes, or UTF-8 when asked for.
void Write(DWORD which, const std::string &text, bool utf8) {
  const HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = WideFromCp932(text);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string bytes = text;
  if (utf8) {
    const std::wstring wide = WideFromCp932(text);
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    bytes.assign(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], length, nullptr, nullptr);
  }
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The arguments as disc text: the folders are read through the wide functions, so a folder with a
// Japanese name is found on any system code page.
std::vector<std::wstring> WideArguments() {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(wide[i]);
  LocalFree(wide);
  return args;
}
}  // namespace

int main() {
  bool utf8 = false;
  bool help = false;
  std::vector<std::string> folders;
  for (const std::wstring &arg : WideArguments()) {
    if (arg == L"--utf8") {
      utf8 = true;
    } else if (arg == L"--help" || arg == L"/?") {
      help = true;
    } else {
      folders.push_back(DiscPathFromWide(arg));
    }
  }
  if (help) {
    Write(STD_OUTPUT_HANDLE, kUsage, utf8);
    return 0;
  }
  if (folders.empty() || folders.size() > 2 || folders[0].empty()) {
    Write(STD_ERROR_HANDLE, kUsage, utf8);
    return 2;
  }
  const std::string &game = folders[0];
  const std::string data = folders.size() == 2 ? folders[1] : "";
  Findings findings;
  RunInstCheck(game, data, findings);
  Write(STD_OUTPUT_HANDLE, findings.report(InfPathOf(game)), utf8);
  return findings.exitCode();
}
