// The end of a completed copy: registration, the completion message and the final view of the main dialog.
#include <windows.h>
#include <shlwapi.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "app/restore_report.h"
#include "config/setup_log.h"
#include "framework/disc_files.h"
#include "framework/ui_text.h"

namespace {
const char kStandardFinishText[] =
    "インストールが完了しました。\r\n"
    "終了ボタンを押してインストーラーを終了させた後、マニュアルの手順に従ってゲームを起動してください。";

// The whole file on the disc as a terminated text (what could be read of it); null when it cannot be opened, its size is
// not known or no memory is left for it.
std::unique_ptr<char[]> readWholeFile(const std::string &path) {
  HANDLE file = CreateDiscFile(path, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<char[]> text;
  DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE) text.reset(new (std::nothrow) char[static_cast<size_t>(size) + 1]());
  if (text) {
    DWORD got = 0;
    ReadFile(file, text.get(), size, &got, nullptr);
  }
  CloseHandle(file);
  return text;
}
}  // namespace

void CInstDlg::warnNotRemovable(const char *instDir, bool entryWritten, bool uninstInfWritten) {
  std::string text =
      "ゲームのインストールは完了しましたが、アンインストールに必要な情報を書き込めませんでした。"
      "このゲームはアンインストーラーで自動的に削除することができません。\n";
  if (!entryWritten) text += "\n・Windowsのアンインストール情報をレジストリに登録できませんでした。";
  if (!uninstInfWritten)
    text += "\n・ファイルを書き込めませんでした。\n\n　ファイル名：\"" + PathInText(std::string(instDir) + "uninst.inf") + "\"";
  MessageBox(text.c_str(), "アンインストール情報の登録エラー", MB_OK | MB_ICONWARNING);
}

void CInstDlg::finishInst() {
  setupLog.print("--- finishInst()\n");
  phase = PHASE_FINISHING;
  cancelButton.EnableWindow(false);
  setupLog.print("*");
  // The folder the files were copied into, not the edit's text read again: registering another folder
  // would leave the files where nothing finds or removes them.
  char instDir[MAX_PATH + 1] = {};
  lstrcpynA(instDir, settings.copyJob.destinationFolder(), MAX_PATH);
  setupLog.print("*");
  PathAddBackslashA(instDir);
  setupLog.print("*\n");

  RegistrationChoices choices;
  choices.programGroup = programGroup;
  choices.desktopShortcut = desktopShortcut;
  choices.allUsers = allUsers;
  RegistrationResult registered = settings.registerInstallation(instDir, getSourcePath(""), additive, choices);
  // Complete: only now do the player's replaced files go, and the journal with them.
  settings.journal.commit(&registered.notDropped);
  phase = PHASE_DONE;

  MessageBox(additive ? "追加インストールが完了しました。" : "インストールが完了しました。", "正常終了",
             MB_OK | MB_ICONINFORMATION);
  if (!registered.removable())
    warnNotRemovable(instDir, registered.entryWritten, registered.uninstInfWritten);
  if (!registered.notDropped.empty()) {
    std::string text = "インストールは完了しましたが、置き換えた古いファイルを削除できませんでした。" +
                       RestoreFailureList(registered.notDropped) + "\n\n次にインストーラーを起動したときに、もう一度削除します。";
    MessageBox(text.c_str(), "古いファイルが残っています", MB_OK | MB_ICONWARNING);
  }

  static const int kLabelsAndFrames[] = {IDC_DEST_GROUP,    IDC_DRIVE_LABEL,   IDC_FOLDER_LABEL, IDC_TYPE_GROUP,
                                         IDC_NEEDCAP_LABEL, IDC_FREECAP_LABEL, IDC_BROWSE};
  for (int id : kLabelsAndFrames) ::ShowWindow(GetDlgItem(id), SW_HIDE);
  progressBar.ShowWindow(SW_HIDE);
  descriptionEdit.ShowWindow(SW_HIDE);
  typeCombo.ShowWindow(SW_HIDE);
  freeSpaceText.ShowWindow(SW_HIDE);
  neededSpaceText.ShowWindow(SW_HIDE);
  driveCombo.ShowWindow(SW_HIDE);
  folderEdit.ShowWindow(SW_HIDE);
  progressText.ShowWindow(SW_HIDE);

  // The readme of the disc, shown as it is; without one, the standard text.
  std::unique_ptr<char[]> readme = readWholeFile(getSourcePath("readme.1st"));
  finishText.ShowWindow(SW_SHOW);
  finishText.SetWindowText(readme ? readme.get() : kStandardFinishText);

  startButton.SetWindowText("終了");
  startButton.EnableWindow(true);
}
