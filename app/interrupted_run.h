#pragma once
// An installation that ended without completing and without being undone (the machine lost power, the
// process was killed) is undone from its journal before anything looks at what is installed.
#include <string>
#include <vector>

#include "app/start_texts.h"
#include "copy/copy_journal.h"

enum RecoveryOutcome {
  RECOVERY_NONE = 0,        // no journal: nothing to do
  RECOVERY_UNDONE = 1,      // an interrupted run was undone whole
  RECOVERY_CLEARED = 2,     // a completed run's left-over replaced files were dropped: nothing to tell
  RECOVERY_INCOMPLETE = 3,  // something could not be put back; the installer must end and try again later
};

// Loads the journal at journalPath into journal and undoes it; from then on this run's journal is kept
// there, unless the outcome is RECOVERY_INCOMPLETE. notBack lists what could not be put back.
RecoveryOutcome RecoverInterruptedRun(CopyJournal &journal, const std::string &journalPath,
                                      std::vector<RestoreFailure> &notBack);
// What the player is told of the outcome (no text for RECOVERY_NONE and RECOVERY_CLEARED).
StartText RecoveryMessage(RecoveryOutcome outcome, const std::vector<RestoreFailure> &notBack);
