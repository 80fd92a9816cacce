#pragma once
// The publisher's disc checker: reads inst.inf of the game disc folder with the installer's reader and
// looks at the disc folders as the installer will.
#include <string>

#include "instcheck/findings.h"

// The path of inst.inf in the game disc folder, as findings name it.
std::string InfPathOf(const std::string &gameDisc);

// Checks the disc set; dataDisc is empty when only the game disc is given. An inst.inf that cannot be
// read is itself an error finding.
void RunInstCheck(const std::string &gameDisc, const std::string &dataDisc, Findings &findings);
