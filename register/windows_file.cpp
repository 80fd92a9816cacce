// The CopyToWinDir file: copied into the Windows folder after a completed full installation, and counted in
// the system's shared-file counts so that an uninstaller removes it only with the last product that uses it.
#include <windows.h>

#include <string>

#include "app/inst_settings.h"
#include "app/path_text.h"
#include "config/setup_log.h"
#include "framework/disc_files.h"
#include "config/shared_count.h"
#include "register/uninst_inf_read.h"

namespace {
// Whether the earlier installation of this product in instDir already counted name: a reinstall holds the
// reference it had and takes no second one.
bool AlreadyHeld(const char *instDir, const InfCtrl &instInf, const std::string &name) {
  InfCtrl earlier;
  if (!ReadSameProductUninstInf(instDir, instInf, earlier)) return false;
  int count = earlier.count("DelSysfile");
  for (int i = 0; i < count; ++i)
    if (earlier.get("DelSysfile", i) == name) return true;
  return false;
}
}  // namespace

bool InstSettings::copyWindowsFile(const std::string &sourceFolder, const char *instDir) {
  windowsFileRecorded.clear();
  const std::string &name = inf.get("CopyToWinDir", 0);
  if (name.empty()) return false;
  char windows[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::string target = windows;
  AddBackslash(target);
  target += name;
  // The source folder ends in a backslash: a disc path (cp932), the target the system's bytes.
  std::string origin = sourceFolder + name;
  if (target.size() >= MAX_PATH || origin.size() >= MAX_PATH) return false;

  DWORD count = SharedFileCount(target);
  if (count == 0 && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // No count: the system's own file or one of a program that does not count (win.ini); it stays as it is.
    setupLog.print("%s は既にあり、共有カウントがないため上書きしません\n", target.c_str());
    return false;
  }
  bool held = count > 0 && AlreadyHeld(instDir, inf, name);
  if (!announceFile(target) || !journal.valueToChange(HKEY_LOCAL_MACHINE, kSharedFilesKey, target)) return false;
  if (!CopyDiscFile(origin, target, false)) {
    setupLog.print("%s にコピーできませんでした\n", target.c_str());
    return false;
  }
  // Recorded only with its count in place: an uninstaller must not take a reference that was never given.
  if (!held && !SetSharedFileCount(target, count + 1)) return true;
  windowsFileRecorded = name;
  return true;
}
