#pragma once
// The lines of a message that names the files an undo or a completion could not bring back: each file
// with the place where the player's original waits.
#include <string>
#include <vector>

#include "copy/copy_journal.h"

// "\n\n　ファイル名：..." lines, at most ten files and then how many more.
std::string RestoreFailureList(const std::vector<RestoreFailure> &failures);
