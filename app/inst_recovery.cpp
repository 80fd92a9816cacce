// The start-up's recovery: an installation that ended without completing and without being undone (the
// machine lost power, the process was killed) is undone from its journal before anything else.
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/restore_report.h"
#include "config/setup_log.h"

namespace {
const char kCaption[] = "前回のインストールの復元";
const char kUndone[] =
    "前回のインストールが完了しないまま終了していたため、コンピューターをインストール前の状態に戻しました。";
const char kNotUndone[] =
    "前回のインストールが完了しないまま終了していたため、コンピューターをインストール前の状態に戻そうとしましたが、"
    "次のファイルを元に戻せませんでした。";
const char kTryAgain[] =
    "\n\nファイルを使用しているプログラムを終了してから、もう一度インストーラーを起動してください。"
    "インストーラーを終了します。";
}  // namespace

bool CInstDlg::recoverInterruptedRun(const std::string &journalPath) {
  CopyJournal &journal = settings.journal;
  bool found = journal.load(journalPath);
  bool interrupted = found && journal.unfinished();
  if (found) {
    std::vector<RestoreFailure> notBack;
    journal.undo(&notBack);
    setupLog.print("前回のインストールの記録: %s\n", journalPath.c_str());
    if (journal.unfinished()) {
      std::string text = kNotUndone + RestoreFailureList(notBack) + kTryAgain;
      MessageBox(text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
      return false;
    }
    // Of a completed run only replaced files were left to drop: nothing for the player to know.
    if (interrupted) MessageBox(kUndone, kCaption, MB_OK | MB_ICONINFORMATION);
  }
  journal.keepOnDisk(journalPath);
  return true;
}
