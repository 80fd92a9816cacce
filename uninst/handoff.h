#pragma once
// A running program cannot remove its own file. The uninstaller started from the install folder
// (the original) therefore copies itself into the temporary folder and lets the copy do the work:
// the copy's file is opened for deletion on close and that handle is inherited by the copy, so the
// system removes the copy's file when the copy ends (the same on both system families). The
// original waits for the copy's result and ends with it; the copy removes the original's file only
// after the original has ended.
#include <windows.h>

#include <string>

// What the copy is told on its command line.
struct CloneArgs {
  HANDLE original = nullptr;  // the original process (synchronise), or null
  HANDLE report = nullptr;    // write end of the pipe the original reads the result from, or null
  bool silent = false;        // /S was given
  std::string installFolder;
};

// Recognises the copy's command line: program, "/clone", two handle numbers, 0 or 1 for silent,
// then the install folder (the rest of the line, spaces included). False for any other line.
bool ParseCloneCommandLine(const char *commandLine, CloneArgs &args);

// The copy's command-line arguments for these values (after the program).
std::string CloneArguments(const CloneArgs &args);

// In the original: makes the temporary copy, starts it and waits for its result. started is false
// when the copy could not be made or started (nothing was removed); the result is then meaningless.
int HandOff(const std::string &selfPath, const std::string &installFolder, bool silent, bool &started);

// In the copy: moves the original's file out of the install folder into the temporary folder while
// the original still runs (a running program's file can be renamed on one drive, not deleted), so
// that the folder can go before the original ends and hears the true result. The new path, or ""
// when it could not be moved (another drive); the file then stays where it was.
std::string MoveOriginalAway(const std::string &originalPath);
// In the copy, after the original has ended: deletes its moved file (at the next start of Windows
// when that fails).
void DeleteMovedOriginal(const std::string &movedPath);

// In the copy: hands the expected result to the original and waits until it has ended, so that
// its file can be removed. pumpMessages: keep this thread's windows alive meanwhile.
void ReleaseOriginal(CloneArgs &args, int expectedCode, bool pumpMessages);
