/*
 * Reports WOW64 through IsWow64Process, answering false when that query itself fails.
 */
#include "tests/support/wow64.h"

#include <windows.h>

bool RunsUnderWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}
