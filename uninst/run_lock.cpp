#include "uninst/run_lock.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "sysinfo/long_path.h"
#include "sysinfo/path_rules.h"

bool RunLock::take(const std::string &installFolder) {
  // Named after the folder's comparable form: the same folder by any spelling gives the same name.
  unsigned long long hash = 14695981039346656037ull;
  for (unsigned char c : PathKey(LongPathOf(installFolder))) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "InstUninstallRun-%016llx", hash);
  SECURITY_ATTRIBUTES inherit;
  std::memset(&inherit, 0, sizeof inherit);
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;  // the temporary copy holds it on
  *handle_.out() = CreateMutexA(&inherit, FALSE, name);
  if (handle_.get() == nullptr) return true;  // no lock to be had: nothing to wait for either
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    handle_.reset();
    return false;
  }
  return true;
}
