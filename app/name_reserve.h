#pragma once
// What the shortcut dialog keeps free for the longest shortcut file name of the program group.
#include "config/inf_ctrl.h"

// The longest MenuItem value in bytes, taken from value 0 up to the first empty one, plus 4 for ".lnk".
int ShortcutNameReserve(const InfCtrl &inf);
