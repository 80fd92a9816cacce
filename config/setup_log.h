#pragma once
// The two diagnostic channels. Neither shows anything or changes the course of the installation.

#include <string>

// Appends progress notes to setuplog.txt in the current folder. Off in a guided run: nothing there
// switches it on; tests do, to see what it would write. An unattended run writes it to the file its
// command line names (writeTo), the one account of a run that shows nothing.
class SetupLog {
 public:
  virtual ~SetupLog() = default;
  void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // From now on the notes go to path, emptied first when fresh; enabled := true. False when it cannot be
  // opened for writing.
  bool writeTo(const std::wstring &path, bool fresh);
  bool enabled = false;

 private:
  std::wstring path_;  // empty: setuplog.txt in the current folder
};

// Accepts diagnostic texts from anywhere, copy threads included, and discards them.
class Trace {
 public:
  virtual ~Trace() = default;
  void print(const char *, ...) {}
};

extern SetupLog setupLog;
extern Trace trace;
