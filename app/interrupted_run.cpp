/*
 * Undoes a left-over installation journal and turns the outcome into the text the player sees or
 * the log records. RecoverInterruptedRun must run first, because its notBack list feeds
 * RecoveryMessage.
 */
#include "app/interrupted_run.h"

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

RecoveryOutcome RecoverInterruptedRun(CopyJournal &journal, const std::string &journalPath,
                                      std::vector<RestoreFailure> &notBack) {
  RecoveryOutcome outcome = RECOVERY_NONE;
  if (journal.load(journalPath)) {
    // This is read before undo, because after undo unfinished() tells instead whether some record
    // could not be put back.
    const bool interrupted = journal.unfinished();
    journal.undo(&notBack);
    setupLog.print("前回のインストールの記録: %s\n", journalPath.c_str());
    // If the journal is still unfinished after undo, something could not be restored, and this
    // return skips keepOnDisk.
    if (journal.unfinished()) return RECOVERY_INCOMPLETE;
    // Of a completed run only replaced files were left to drop.
    outcome = interrupted ? RECOVERY_UNDONE : RECOVERY_CLEARED;
  }
  journal.keepOnDisk(journalPath);
  return outcome;
}

StartText RecoveryMessage(RecoveryOutcome outcome, const std::vector<RestoreFailure> &notBack) {
  if (outcome == RECOVERY_INCOMPLETE) return {kCaption, kNotUndone + RestoreFailureList(notBack) + kTryAgain};
  if (outcome == RECOVERY_UNDONE) return {kCaption, kUndone};
  return {kCaption, std::string()};
}
