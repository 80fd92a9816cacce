#include "register/uninst_inf_read.h"

#include <windows.h>

namespace {
// Whether text ends in a backslash that is not the second byte of a double-byte character.
bool endsInBackslash(const char *text) {
  const char *last = nullptr;
  for (const char *p = text; *p != '\0'; p = CharNextA(p)) last = p;
  return last != nullptr && *last == '\\';
}
}  // namespace

std::string UninstInfPath(const char *instDir) {
  return std::string(instDir) + (endsInBackslash(instDir) ? "" : "\\") + "uninst.inf";
}

bool ReadSameProductUninstInf(const char *instDir, const InfCtrl &instInf, InfCtrl &earlier) {
  if (!earlier.open(UninstInfPath(instDir).c_str(), MODE_READ)) return false;
  earlier.close(false);
  // A file that names no product is nobody's earlier installation.
  return earlier.count("VenderName") > 0 && earlier.get("VenderName", 0) == instInf.get("VenderName", 0) &&
         earlier.get("AppName", 0) == instInf.get("AppName", 0);
}
