// A program for the installer to start: appends its own path as one line to the file named by the
// environment variable INST_TEST_MARKER, so that a test sees that (and which copy of) it was started.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char marker[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA("INST_TEST_MARKER", marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // Two programs started together append at once: open without sharing (retrying while the other one
  // writes) and write the whole line in one call, so that neither line is lost or split.
  char line[MAX_PATH + 1] = {};
  int size = lstrlenA(self);
  CopyMemory(line, self, size);
  line[size++] = '\n';
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 600 && file == INVALID_HANDLE_VALUE; ++attempt) {
    file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Sleep(50);
  }
  if (file == INVALID_HANDLE_VALUE) return 2;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  BOOL wrote = WriteFile(file, line, size, &written, nullptr);
  CloseHandle(file);
  if (!wrote || written != static_cast<DWORD>(size)) return 3;
  return 0;
}
