// Repeats what the installer does around its registration, with the installer's own shortcut code, and checks
// after every call that the calling thread is still itself: a copy thread that stays alive and waits for work
// after copying, a message loop on the main thread, then the shortcuts (the component system entered and left
// per call), and a process started. A thread's identity lives in its thread block, which no program code
// changes; a change of GetCurrentThreadId in the middle of this is the system's (or its emulator's) fault.
// With --fault, each round also has the system catch a fault of its own (IsBadReadPtr), with none of the
// installer's code: what Wine does inside the shell-link calls too.
//   registration_probe.exe FOLDER [ROUNDS [--fault]]
// Exit code 0: always itself and every shortcut made; 3: the identity changed; 4: a shortcut is missing;
// 2: usage.
#include <windows.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "register/shortcut_maker.h"

namespace {

struct Worker {
  HANDLE workReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE fileDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::string from, to;
  volatile bool quit = false;
};

// Like the copy thread: waits for a file, copies it in blocks, says so, and waits again.
unsigned __stdcall copyWorker(void *argument) {
  Worker &work = *static_cast<Worker *>(argument);
  static char block[64 * 1024];
  for (;;) {
    WaitForSingleObject(work.workReady, INFINITE);
    if (work.quit) break;
    HANDLE in = CreateFileA(work.from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileA(work.to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD got = 0, put = 0;
    while (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && ReadFile(in, block, sizeof block, &got, nullptr) &&
           got > 0)
      WriteFile(out, block, got, &put, nullptr);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    SetEvent(work.fileDone);
  }
  return 0;
}

DWORD g_self = 0;
int g_changes = 0;
int g_missing = 0;

void expectSelf(const char *after, int round) {
  const DWORD now = GetCurrentThreadId();
  if (now == g_self) return;
  printf("round %d: after %s the main thread is thread %lu, not %lu\n", round, after, now, g_self);
  fflush(stdout);
  ++g_changes;
}

// Waits for the copy as the dialog does: pumping its messages.
void pumpUntil(HANDLE event) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) return;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: registration_probe FOLDER [ROUNDS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int rounds = argc > 2 ? atoi(argv[2]) : 5;
  const bool withFault = argc > 3 && strcmp(argv[3], "--fault") == 0;
  CreateDirectoryA(folder.c_str(), nullptr);
  g_self = GetCurrentThreadId();
  Worker work;
  work.from = folder + "\\source.bin";
  work.to = folder + "\\copy.bin";
  {
    HANDLE source = CreateFileA(work.from.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    static char bytes[1024 * 1024];
    DWORD put = 0;
    for (int i = 0; i < 4; ++i) WriteFile(source, bytes, sizeof bytes, &put, nullptr);
    CloseHandle(source);
  }
  unsigned id = 0;
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &copyWorker, &work, 0, &id));
  SetTimer(nullptr, 1, 10, nullptr);  // the dialog polls the copy with a timer
  for (int round = 0; round < rounds; ++round) {
    SetEvent(work.workReady);
    pumpUntil(work.fileDone);
    expectSelf("the copy", round);
    if (withFault) {
      // A fault that the system catches itself, with no code of the installer's in between.
      printf("round %d: a fault caught by the system: %s\n", round,
             IsBadReadPtr(reinterpret_cast<const void *>(16), 4) ? "caught" : "not a fault");
      expectSelf("a fault caught by the system", round);
    }
    // The copy thread stays alive, waiting, while the registration runs.
    for (int link = 0; link < 4; ++link) {
      const std::string path = folder + "\\link" + std::to_string(round) + "_" + std::to_string(link) + ".lnk";
      MakeShortCut(path.c_str(), work.from.c_str(), "probe", nullptr, folder.c_str(), nullptr, 0, SW_SHOWNORMAL);
      expectSelf("a shortcut", round);
      if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        printf("round %d: the shortcut %s was not made\n", round, path.c_str());
        ++g_missing;
      }
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    char command[] = "cmd.exe /c exit 0";
    if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      WaitForSingleObject(process.hProcess, 60000);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    expectSelf("a process", round);
    printf("round %d done\n", round);
    fflush(stdout);
  }
  work.quit = true;
  SetEvent(work.workReady);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  printf("%d changes of identity and %d shortcuts missing in %d rounds\n", g_changes, g_missing, rounds);
  return g_changes != 0 ? 3 : g_missing != 0 ? 4 : 0;
}
