#pragma once
// Where uninst.inf lies, and reading the one an earlier installation of the same product left there.
#include <string>

#include "config/inf_ctrl.h"

// The install folder (with or without its final backslash) joined with "uninst.inf".
std::string UninstInfPath(const char *instDir);
// Reads the uninst.inf in instDir into earlier when its VenderName and AppName are those of instInf (inst.inf);
// false when there is none, it cannot be read, or another product wrote it.
bool ReadSameProductUninstInf(const char *instDir, const InfCtrl &instInf, InfCtrl &earlier);
