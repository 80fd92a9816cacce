// The start-up's recovery of an interrupted installation, told to the player in one message.
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/interrupted_run.h"

bool CInstDlg::recoverInterruptedRun(const std::string &journalPath) {
  std::vector<RestoreFailure> notBack;
  const RecoveryOutcome outcome = RecoverInterruptedRun(settings.journal, journalPath, notBack);
  const StartText told = RecoveryMessage(outcome, notBack);
  if (outcome == RECOVERY_INCOMPLETE) {
    MessageBox(told.text.c_str(), told.caption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (outcome == RECOVERY_UNDONE) MessageBox(told.text.c_str(), told.caption, MB_OK | MB_ICONINFORMATION);
  return true;
}
