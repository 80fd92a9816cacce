#pragma once
// The installer's application object: runs the main dialog once, then the program ends.
#include "framework/win_app.h"

class CInstApp : public WinApp {
 public:
  CInstApp() = default;
  ~CInstApp() override = default;

  // The exit code when the main dialog could not be made.
  static constexpr int kNoMainDialog = 2;

  // Runs the main dialog modally; false, so that the application ends with it. When the dialog cannot be
  // made, tells the player and sets the exit code kNoMainDialog.
  bool InitInstance() override;
};
