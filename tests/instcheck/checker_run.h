#pragma once
// Runs the real instcheck.exe as a child process and collects what it prints and how it ends.
#include <string>
#include <vector>

struct CheckerRun {
  bool started = false;
  unsigned long startError = 0;  // GetLastError of the last start that failed
  unsigned long exitCode = 0;
  std::vector<std::string> lines;  // standard output, cp932, without line breaks
  std::string errors;              // standard error
};

// args are quoted one by one; the program runs until it ends.
CheckerRun RunChecker(const std::vector<std::string> &args);

// A host path of the build as Wine's Z: drive shows it.
std::string HostPath(const char *unixPath);
