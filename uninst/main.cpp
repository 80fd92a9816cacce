// The uninstaller's entry.
#include <windows.h>

#include "uninst/uninst_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // A question about a drive without a medium must fail quietly, not ask the user.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  CUninstApp app;
  app.Run(instance);
  return app.exitCode();
}
