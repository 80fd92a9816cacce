// instcheck GAME_DISC_FOLDER [DATA_DISC_FOLDER]: checks a disc set before it is pressed. Prints one line
// per finding and a summary; exit code 0 clean, 1 warnings only, 2 errors.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/disc_files.h"
#include "instcheck/inst_check.h"

namespace {
// The arguments as disc text: the folders are read through the wide functions, so a folder with a
// Japanese name is found on any system code page.
std::vector<std::string> DiscArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(DiscPathFromWide(wide[i]));
  LocalFree(wide);
  return args;
}
}  // namespace

int main() {
  const std::vector<std::string> args = DiscArguments();
  if (args.empty() || args.size() > 2 || args[0].empty()) {
    std::fprintf(stderr, "使い方: instcheck ゲームディスクのフォルダ [データディスクのフォルダ]\n");
    return 2;
  }
  const std::string &game = args[0];
  const std::string data = args.size() == 2 ? args[1] : "";
  Findings findings;
  RunInstCheck(game, data, findings);
  findings.print(stdout, InfPathOf(game));
  std::fflush(stdout);
  return findings.exitCode();
}
