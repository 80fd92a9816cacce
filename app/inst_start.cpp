// The start button: the checks and questions before the copy, the shortcut dialog and the copy; in the final
// view the same button ends the installer.
#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "app/inst_dlg.h"
#include "app/name_reserve.h"
#include "app/path_text.h"
#include "app/start_texts.h"
#include "copy/drive_space.h"
#include "framework/ui_text.h"
#include "ui/shortcut_dlg.h"

void CInstDlg::OnInstStart() {
  if (phase == PHASE_SETUP) {
    runStartSequence();
  } else if (phase == PHASE_DONE) {
    runExitSequence();
  }
}

void CInstDlg::runExitSequence() {
  releaseAndStartReturnProgram();
  EndDialog(IDOK);
}

void CInstDlg::runStartSequence() {
  std::string dest = TrimBlanks(folderEdit.GetWindowText());
  AddBackslash(dest);
  // Every check below and the copy work in path buffers: a longer folder is refused, not cut.
  if (dest.size() >= MAX_PATH) {
    const StartText refused = FolderTooLong(dest);
    MessageBox(refused.text.c_str(), refused.caption, MB_OK | MB_ICONERROR);
    return;
  }

  int reason = DRIVE_PATH_OK;
  if (!checkDrivePath(dest.c_str(), &reason)) {
    const StartText refused = DrivePathRefused(reason);
    MessageBox(refused.text.c_str(), refused.caption, MB_OK | MB_ICONERROR);
    return;
  }

  const StartText start = StartQuestion();
  if (MessageBox(start.text.c_str(), start.caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  int sel = typeCombo.GetCurSel();
  if (sel == CB_ERR || typeCombo.GetLBTextLen(sel) == CB_ERR) {
    MessageBox("インストールタイプの選択が不正です", "エラー", MB_OK | MB_ICONERROR);
    return;
  }
  std::string name = typeCombo.GetLBText(sel);

  DWORD freeKB = checkFreeCapKB();
  DWORD neededKB = checkNeedCapKB();
  if (neededKB > freeKB) {
    const StartText force = ForceQuestion();
    if (MessageBox(force.text.c_str(), force.caption, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDNO) {
      return;
    }
  }

  InstTypeInfo type;
  if (!findInstType(name, type)) return;
  chosenType = type;
  std::string src = getSourcePath("");

  const int nameReserve = ShortcutNameReserve(settings.inf);

  if (settings.checkInstDir(type, src.c_str(), dest.c_str()) != INSTDIR_OK) return;

  if (!additive) {
    // Owned by the main dialog, which takes no input while the shortcut dialog is open.
    CShortcutDlg shortcuts(hwnd());
    shortcuts.programGroup = programGroup;
    shortcuts.nameReserve = nameReserve;
    if (shortcuts.DoModal() != IDOK) {
      settings.reset();
      return;
    }
    programGroup = shortcuts.GetProgramGroup();
    desktopShortcut = shortcuts.GetDesktopShortcut();
    allUsers = shortcuts.GetAllUsers();
  }

  startButton.EnableWindow(false);
  runFileCopy();
}
