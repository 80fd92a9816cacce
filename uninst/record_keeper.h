#pragma once
// Writes uninst.inf again with what a stopped uninstallation leaves (files in use, a cancel), so
// that the next run finds exactly that and nothing it already removed.
#include "uninst/uninst_plan.h"

// systemFileReleased: the run gave up its use of the Windows-folder file, which must not be counted
// down a second time. True when the file was written.
bool KeepRecordOfWhatIsLeft(const UninstPlan &plan, bool systemFileReleased);
