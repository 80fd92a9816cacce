#pragma once
// inst.exe /S: the whole installation with the answers of the command line (app/unattended_options.h),
// without a window or a message box, with a log when asked for and an exit code:
//   0  the installation completed and is registered
//   1  it did not complete: whatever it had changed is undone, as after a cancel
//   2  refused before anything was written: another installer runs, the user may not install, no
//      inst.inf, a destination the guided run refuses too, an unknown install type, a command line it
//      does not understand
#include <windows.h>

#include <string>

#include "app/inst_settings.h"
#include "app/unattended_options.h"
#include "config/inst_type.h"
#include "framework/prompt.h"

enum UnattendedExit : int {
  UNATTENDED_INSTALLED = 0,
  UNATTENDED_NOT_COMPLETED = 1,
  UNATTENDED_REFUSED = 2,
};

class UnattendedInstall {
 public:
  UnattendedInstall(const UnattendedOptions &options, const std::wstring &commandLine);
  virtual ~UnattendedInstall();
  UnattendedInstall(const UnattendedInstall &) = delete;
  UnattendedInstall &operator=(const UnattendedInstall &) = delete;

  // Runs it; the exit code.
  int run();

  InstSettings settings;
  InstTypeList instTypes;
  // The folder holding inst.inf and the files (disc text ending in a backslash); empty: the installer's own.
  std::string sourceFolder;

 private:
  int install();
  // Ends the run: the reason (when given) and the exit code go into the log.
  int end(int code, const std::string &reason = std::string());
  // Ends a run that cannot go on: 2, or 1 once the recovery of an earlier run has changed something.
  int refuse(const std::string &reason) {
    return end(recoveryChanged_ ? UNATTENDED_NOT_COMPLETED : UNATTENDED_REFUSED, reason);
  }
  // Undoes what the run changed so far and ends with 1.
  int undoAndEnd(const std::string &reason);

  const UnattendedOptions &options_;
  std::wstring commandLine_;
  HANDLE mutex_ = nullptr;
  PromptRoutine previousPrompt_ = nullptr;
  bool recoveryChanged_ = false;
  bool comInitialized_ = false;
};
