// The product's entry in the system's list of installed programs.
#include <windows.h>

#include <set>
#include <string>

#include "app/inst_settings.h"
#include "config/reg_ctrl.h"
#include "config/reg_key.h"
#include "config/setup_log.h"
#include "copy/append_path.h"
#include "framework/ui_text.h"

namespace {

const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// KB of the chosen type's files as they lie in the install folder, each file once, in whole KB as every
// size of the installer is counted.
DWORD installedKB(const char *instDir, const std::list<std::string> &entries) {
  std::set<std::string> counted;
  ULONGLONG total = 0;
  for (const std::string &entry : entries) {
    if (!counted.insert(entry).second) continue;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(appendPath(instDir, entry).c_str(), GetFileExInfoStandard, &data)) continue;
    total += ((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1024;
  }
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(total);
}

// An additional installation only adds its KB to the size of an entry that is there.
bool addToEstimatedSize(const std::string &key, DWORD kb) {
  RegCtrl existing;
  if (!existing.open(key.c_str(), MODE_READ, HKEY_LOCAL_MACHINE)) return false;
  RegCtrl entry;
  if (!entry.open(key.c_str(), MODE_UPDATE, HKEY_LOCAL_MACHINE)) return false;
  DWORD size = 0;
  entry.getNumber("EstimatedSize", size);
  entry.setNumber("EstimatedSize", size > 0xFFFFFFFFu - kb ? 0xFFFFFFFFu : size + kb);
  return entry.close(true);
}

// The name the list of programs shows, Japanese whatever the system's code page: a wide REG_SZ where
// the wide functions exist (the same value as the A function stores on a cp932 system).
bool storeDisplayName(const std::string &key, const std::string &name) {
  if (!UseWideTexts()) return true;  // the A value stored with the others is all this system shows
  RegKey handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, handle.out()) != ERROR_SUCCESS) return false;
  const std::wstring wide = WideFromText(name);
  return RegSetValueExW(handle.get(), L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE *>(wide.c_str()),
                        static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

bool InstSettings::registerUninstInfo(const char *instDir) {
  std::string key = kUninstallRoot + inf.get("VenderName", 0) + "-" + inf.get("AppName", 0);
  if (!journal.keyToChange(HKEY_LOCAL_MACHINE, key)) return false;
  if (additive) return addToEstimatedSize(key, installedKB(instDir, chosenType.entries));

  setupLog.print("--- registerUninstInfo()\n");
  setupLog.print("*");
  RegCtrl entry;
  // Values already under the key are loaded here and written back unchanged.
  entry.open(key.c_str(), MODE_UPDATE, HKEY_LOCAL_MACHINE);
  setupLog.print("*");
  const std::string &displayName = inf.get("AppNameW", 0);
  setupLog.print("*");
  entry.set("DisplayName", displayName);
  setupLog.print("*");
  std::string uninstaller = appendPath(instDir, inf.get("Uninstaller", 0));
  setupLog.print("*");
  entry.set("UninstallString", uninstaller);
  setupLog.print("*");
  // What the list of programs shows for a well-kept program.
  entry.set("Publisher", inf.get("VenderName", 0));
  if (!chosenType.entries.empty()) entry.set("DisplayIcon", appendPath(instDir, chosenType.entries.front()));
  entry.set("InstallLocation", instDir);
  entry.setNumber("EstimatedSize", installedKB(instDir, chosenType.entries));
  entry.set("QuietUninstallString", "\"" + uninstaller + "\" /S");
  entry.setNumber("NoModify", 1);
  entry.setNumber("NoRepair", 1);
  bool written = entry.close(true);
  // After the values read back and stored again in the system's code page: the name is a text.
  if (written) written = storeDisplayName(key, displayName);
  setupLog.print("*\n");
  setupLog.print("--- exit registerUninstInfo()\n");
  return written;
}
