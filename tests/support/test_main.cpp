// Entry of every test program: refuses to run unless the ANSI code page is the one the program was
// built for. That is cp932 for every test (every literal of the program is cp932 bytes, and every
// comparison would be meaningless otherwise), except the programs of the locale group, built with
// INST_TEST_CODE_PAGE=1252 or 936, which show the installer on a system set to another language.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "gtest/gtest.h"

#ifndef INST_TEST_CODE_PAGE
#define INST_TEST_CODE_PAGE 932
#endif

namespace {
const char kRestartsVariable[] = "INST_TEST_RESTARTS";
const int kMostRestarts = 2;

bool CanMakeAWindow() {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return false;
  DestroyWindow(window);
  return true;
}

// Wine starts a prefix's desktop process for the first window and waits a limited time for it; on a
// loaded machine that wait can run out, and then no window of this process can ever be made, so that
// every dialog test would fail for the machine's sake. The desktop is up by then: the same program,
// started again, runs the tests. Returns its exit code, or -1 when it could not be started.
int RunAgain() {
  char text[16] = {};
  int restarts = GetEnvironmentVariableA(kRestartsVariable, text, sizeof(text)) > 0 ? atoi(text) : 0;
  if (restarts >= kMostRestarts) return -1;
  std::snprintf(text, sizeof(text), "%d", restarts + 1);
  SetEnvironmentVariableA(kRestartsVariable, text);
  std::fprintf(stderr, "note: this process can make no window (Wine's desktop was not ready); starting it again\n");
  std::fflush(stderr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, GetCommandLineA(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
}  // namespace

int main(int argc, char **argv) {
  // Unbuffered: a program that dies part-way still shows how far it got.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (GetACP() != INST_TEST_CODE_PAGE) {
    std::fprintf(stderr,
                 "FATAL: the ANSI code page is %u, not %u. Run the tests through tools/winerun.sh "
                 "(INST_CODEPAGE=%u) after tools/setup.sh has generated the locales.\n",
                 GetACP(), static_cast<unsigned>(INST_TEST_CODE_PAGE), static_cast<unsigned>(INST_TEST_CODE_PAGE));
    return 3;
  }
  if (!CanMakeAWindow()) {
    int code = RunAgain();
    if (code >= 0) return code;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
