#include "tests/instcheck/checker_run.h"

#include <windows.h>

#include <thread>

#include "framework/owned_handle.h"

namespace {

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}
}  // namespace

std::string HostPath(const char *unixPath) {
  std::string path = std::string("Z:") + unixPath;
  for (char &c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

CheckerRun RunChecker(const std::vector<std::string> &args) {
  CheckerRun run;
  SECURITY_ATTRIBUTES inherit = {};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  OwnedHandle outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(outRead.out(), outWrite.out(), &inherit, 0)) return run;
  if (!CreatePipe(errRead.out(), errWrite.out(), &inherit, 0)) return run;
  SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);

  const std::string program = HostPath(INSTCHECK_EXE);
  std::string command = "\"" + program + "\"";
  for (const std::string &arg : args) command += " \"" + arg + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  PROCESS_INFORMATION process = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  // Wine's WOW64 mode now and then fails to start a 32-bit child (seen once in several hundred starts); the
  // checker is not what is tested there, so a start is tried again before the run counts as not started.
  for (int attempt = 0; attempt < 3 && !run.started; ++attempt) {
    if (attempt > 0) Sleep(200);
    run.started =
        CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0;
    if (!run.started) run.startError = GetLastError();
  }
  if (!run.started) return run;
  // Only the child holds the writing ends now, so each read ends when the child does.
  outWrite.reset();
  errWrite.reset();
  std::string errorText;
  std::thread errors([&] { errorText = ReadAll(errRead.get()); });
  const std::string output = ReadAll(outRead.get());
  errors.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.exitCode = code;
  run.lines = SplitLines(output);
  run.errors = errorText;
  return run;
}
