// The installer's entry: the guided installation, or with /S the unattended one.
#include <windows.h>

#include "app/inst_app.h"
#include "app/unattended_install.h"
#include "app/unattended_options.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Asking about a drive without a medium (a disc drive, a floppy) must fail quietly, not ask the user.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  const wchar_t *commandLine = GetCommandLineW();
  UnattendedOptions options;
  if (options.parse(commandLine != nullptr ? commandLine : L"")) {
    UnattendedInstall unattended(options, commandLine);
    return unattended.run();
  }
  CInstApp app;
  return app.Run(instance);
}
