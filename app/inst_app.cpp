#include "app/inst_app.h"

#include <stdio.h>

#include "app/inst_dlg.h"
#include "framework/prompt.h"

bool CInstApp::InitInstance() {
  CInstDlg dialog;
  setMainWindow(&dialog);
  // The dialog's own result is not used; only a dialog that could not be made at all is reported, or the
  // player would see nothing happen and a launcher would take it for success.
  if (dialog.DoModal() == -1) {
    char text[160];
    snprintf(text, sizeof(text), "インストーラーの画面を開けませんでした（エラー %lu）。インストールを中断します",
             GetLastError());
    ShowPrompt(nullptr, text, "初期化エラー", MB_OK | MB_ICONERROR);
    setExitCode(kNoMainDialog);
  }
  setMainWindow(nullptr);
  return false;
}
