// instcheck GAME_DISC_FOLDER [DATA_DISC_FOLDER]: checks a disc set before it is pressed. Prints one line
// per finding and a summary; exit code 0 clean, 1 warnings only, 2 errors.
#include <cstdio>
#include <string>

#include "instcheck/inst_check.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '\0') {
    std::fprintf(stderr, "使い方: instcheck ゲームディスクのフォルダ [データディスクのフォルダ]\n");
    return 2;
  }
  const std::string game = argv[1];
  const std::string data = argc == 3 ? argv[2] : "";
  Findings findings;
  RunInstCheck(game, data, findings);
  findings.print(stdout, InfPathOf(game));
  std::fflush(stdout);
  return findings.exitCode();
}
