#pragma once
// The uninstaller's application object. Started from the install folder it checks uninst.inf and
// hands the work to a temporary copy of itself (handoff.h); started as that copy it asks once,
// removes with the progress window, and shows the closing message. /S: no question, no message.
#include <string>

#include "framework/win_app.h"
#include "uninst/handoff.h"

class CUninstApp : public WinApp {
 public:
  CUninstApp() = default;
  ~CUninstApp() override = default;

  bool InitInstance() override;
  // The process's exit code (an UninstExit) once Run has returned.
  int exitCode() const { return exitCode_; }

  // The removal itself, as the temporary copy runs it; an UninstExit.
  static int RunClone(CloneArgs &args);

 private:
  int exitCode_ = 2;
};

// Whether the arguments hold /S (any letter case).
bool HasSilentSwitch(int argc, char **argv);
