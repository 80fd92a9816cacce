// Entry of every test program: refuses to run unless the ANSI code page is the one the program was
// built for. That is cp932 for every test (every literal of the program is cp932 bytes, and every
// comparison would be meaningless otherwise), except the programs of the locale group, built with
// INST_TEST_CODE_PAGE=1252, which show the installer on a system set to another language.
#include <windows.h>

#include <cstdio>

#include "gtest/gtest.h"

#ifndef INST_TEST_CODE_PAGE
#define INST_TEST_CODE_PAGE 932
#endif

int main(int argc, char **argv) {
  if (GetACP() != INST_TEST_CODE_PAGE) {
    std::fprintf(stderr,
                 "FATAL: the ANSI code page is %u, not %u. Run the tests through tools/winerun.sh "
                 "(INST_CODEPAGE=%u) after tools/setup.sh has generated the locales.\n",
                 GetACP(), static_cast<unsigned>(INST_TEST_CODE_PAGE), static_cast<unsigned>(INST_TEST_CODE_PAGE));
    return 3;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
