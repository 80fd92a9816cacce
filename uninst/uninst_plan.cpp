#include "uninst/uninst_plan.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "config/journal_file.h"
#include "config/reg_key.h"
#include "sysinfo/long_path.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/protected_folders.h"
#include "sysinfo/sysinf.h"

const char *const kRequiredUninstKeys[5] = {"AppName", "ProgramGroup", "ProgramGroup_Existed", "Uninstaller",
                                            "VenderName"};

namespace {

const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The Programs and desktop folders of all users and of the current user, as far as the system has them.
struct ShellFolders {
  std::vector<std::string> programs;
  std::vector<std::string> desktops;
  ShellFolders() {
    for (bool allUsers : {true, false}) {
      char folder[MAX_PATH + 1] = {};
      if (SysInf::GetProgramsPath(allUsers, folder) && folder[0] != '\0') programs.push_back(folder);
      char desktop[MAX_PATH + 1] = {};
      if (SysInf::GetDesktopPath(allUsers, desktop) && desktop[0] != '\0') desktops.push_back(desktop);
    }
  }
};

bool isBelowAny(const std::string &path, const std::vector<std::string> &folders) {
  for (const std::string &folder : folders)
    if (IsBelow(path, folder)) return true;
  return false;
}

// The Programs folder that holds or is path, "" when none does.
std::string programsFolderOf(const std::string &path, const ShellFolders &shell) {
  for (const std::string &folder : shell.programs)
    if (SamePath(path, folder) || IsBelow(path, folder)) return folder;
  return std::string();
}

bool fitsPath(const std::string &path) { return path.size() < MAX_PATH; }

// A registry key name part: not empty, no backslash (which would name a key elsewhere).
bool isKeyPart(const std::string &name) {
  return !name.empty() && PathParts(name).size() == 1 && name.find('/') == std::string::npos;
}

std::string joinPath(const std::string &folder, const std::string &name) { return folder + "\\" + name; }

// A folder path as the installer may have typed it: trailing separators dropped (never the second
// byte of a double-byte character, nor a root's own).
std::string withoutTrailingSeparator(std::string path) {
  const auto isRoot = [](const std::string &p) { return p.size() == 3 && p[1] == ':'; };
  while (!path.empty() && !isRoot(path) && PathParts(path).back().empty()) path.pop_back();
  return path;
}

// A text value of an HKLM key; "" when it has none.
std::string registryText(const std::string &key, const char *name) {
  RegKey handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS) return std::string();
  char value[MAX_PATH + 1] = {};
  DWORD type = 0, size = MAX_PATH;
  if (RegQueryValueExA(handle.get(), name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::string();
  return value;
}

bool keyExists(const std::string &key) {
  RegKey handle;
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) == ERROR_SUCCESS;
}

// Hears which statements the file holds (an empty value is no value, but its statement is there) and
// whether the file ends inside one: a file cut off in the middle.
class CutOffWatch : public InfObserver {
 public:
  ~CutOffWatch() override = default;
  void stored(const InfToken &token) override {
    if (token.isKey) keys.insert(token.text);
  }
  void unterminated(int, const std::string &) override { cutOff = true; }
  bool cutOff = false;
  std::set<std::string> keys;
};

}  // namespace

PlanResult UninstPlan::inspect(const std::string &folder) {
  steps.clear();
  skipped.clear();
  notOurs.clear();
  registeredElsewhere.clear();
  // Long names: C:\PROGRA~1 must meet the same rules as C:\Program Files. Only a full path is one.
  installFolder = withoutTrailingSeparator(folder);
  if (IsPlainAbsolutePath(installFolder)) installFolder = withoutTrailingSeparator(LongPathOf(installFolder));
  infPath = joinPath(installFolder, "uninst.inf");
  if (IsProtectedFolder(installFolder)) return PLAN_PROTECTED;
  if (!fitsPath(infPath)) return PLAN_NO_FILE;

  recorded = InfCtrl();
  CutOffWatch watch;
  if (!recorded.open(infPath.c_str(), MODE_READ, &watch)) return PLAN_NO_FILE;
  recorded.close(false);
  // A file that holds none of the keys an installation writes is no uninst.inf.
  if (recorded.count("AppName") == 0 && recorded.count("DelFile") == 0 && recorded.count("Uninstaller") == 0)
    return PLAN_NO_FILE;
  // One cut off in the middle would remove half and lose the rest's record: nothing is removed.
  if (watch.cutOff) return PLAN_INCOMPLETE;
  for (const char *key : kRequiredUninstKeys)
    if (watch.keys.count(key) == 0) return PLAN_INCOMPLETE;
  appNameW = recorded.get("AppNameW", 0);
  return PLAN_READY;
}

PlanResult UninstPlan::load(const std::string &folder) {
  const PlanResult inspected = inspect(folder);
  if (inspected != PLAN_READY) return inspected;
  const InfCtrl &inf = recorded;

  auto skip = [this](const char *key, const std::string &value) { skipped.push_back(std::string(key) + " = " + value); };

  std::string uninstaller = inf.get("Uninstaller", 0);
  if (!uninstaller.empty() && (!IsContainedRelativePath(uninstaller) || !fitsPath(joinPath(installFolder, uninstaller)))) {
    skip("Uninstaller", uninstaller);
    uninstaller.clear();
  }
  uninstallerPath = uninstaller.empty() ? std::string() : joinPath(installFolder, uninstaller);
  const std::string infKey = PathKey(infPath);
  const std::string uninstallerKey = uninstallerPath.empty() ? std::string() : PathKey(uninstallerPath);

  // Installed files; each once, the uninstaller and this file last, when nothing else needs them.
  std::unordered_set<std::string> listed;
  const int fileCount = inf.count("DelFile");
  for (int i = 0; i < fileCount; ++i) {
    const std::string &entry = inf.get("DelFile", i);
    const std::string path = joinPath(installFolder, entry);
    if (!IsContainedRelativePath(entry) || !fitsPath(path)) {
      skip("DelFile", entry);
      continue;
    }
    const std::string key = PathKey(path);
    if (key == infKey || key == uninstallerKey || !listed.insert(key).second) continue;
    steps.push_back({STEP_FILE, path, installFolder});
  }

  // The registration, only when it is this folder's.
  const std::string &vendor = inf.get("VenderName", 0);
  const std::string &app = inf.get("AppName", 0);
  const bool keysSound = isKeyPart(vendor) && isKeyPart(app);
  if (!keysSound) {
    if (!isKeyPart(vendor)) skip("VenderName", vendor);
    if (!isKeyPart(app)) skip("AppName", app);
  }
  const std::string uninstallKey = kUninstallRoot + vendor + "-" + app;
  const std::string productKey = "SOFTWARE\\" + vendor + "\\" + app;
  std::string registeredFolder;
  if (keysSound) {
    registeredFolder = registryText(productKey, "setup_data");
    if (registeredFolder.empty()) registeredFolder = registryText(uninstallKey, "InstallLocation");
  }
  const bool ours =
      keysSound && !registeredFolder.empty() && SamePath(LongPathOf(withoutTrailingSeparator(registeredFolder)), installFolder);
  if (keysSound && !ours) registeredElsewhere = registeredFolder;
  auto registration = [&](StepKind kind, const std::string &path, const std::string &stop) {
    if (ours) {
      steps.push_back({kind, path, stop});
      return;
    }
    // Named in the closing message as far as it is there.
    const UninstStep step{kind, path, stop};
    const bool isKey = kind == STEP_UNINSTALL_KEY || kind == STEP_PRODUCT_VALUE;
    if (isKey ? keyExists(path) : GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      notOurs.push_back(StepLabel(step));
  };

  const ShellFolders shell;
  for (const char *key : {"ProgramIcon", "DesktopShortcut"}) {
    const int count = inf.count(key);
    for (int i = 0; i < count; ++i) {
      const std::string &link = inf.get(key, i);
      const bool inShellFolder = isBelowAny(link, shell.programs) || isBelowAny(link, shell.desktops);
      if (IsPlainAbsolutePath(link) && HasExtension(link, ".lnk") && inShellFolder && fitsPath(link))
        registration(STEP_SHORTCUT, link, std::string());
      else
        skip(key, link);
    }
  }

  // Groups and the folders that existed before them, in pairs (a reinstallation may add a second group).
  const int groupCount = inf.count("ProgramGroup");
  for (int i = 0; i < groupCount; ++i) {
    const std::string group = withoutTrailingSeparator(inf.get("ProgramGroup", i));
    const std::string existed = withoutTrailingSeparator(inf.get("ProgramGroup_Existed", i));
    // An installation made without shortcuts records no group.
    if (group.empty() && existed.empty()) continue;
    const std::string programs = programsFolderOf(group, shell);
    if (!IsPlainAbsolutePath(group) || programs.empty() || !fitsPath(group)) {
      skip("ProgramGroup", group);
    } else if (existed.empty() || !IsPlainAbsolutePath(existed) ||
               !(SamePath(existed, programs) || IsBelow(existed, programs)) ||
               !(SamePath(group, existed) || IsBelow(group, existed))) {
      // Without a sound stop the group may have been there before the installation: left alone.
      skip("ProgramGroup_Existed", existed);
    } else if (!SamePath(group, existed)) {
      registration(STEP_PROGRAM_GROUP, group, existed);
    }
  }

  // A group made inside another installation's group goes first, so that the outer one is empty then.
  const auto firstGroup = std::find_if(steps.begin(), steps.end(),
                                       [](const UninstStep &s) { return s.kind == STEP_PROGRAM_GROUP; });
  std::stable_sort(firstGroup, steps.end(), [](const UninstStep &a, const UninstStep &b) {
    return PathParts(a.stop).size() > PathParts(b.stop).size();
  });

  char windows[MAX_PATH + 1] = {};
  const UINT windowsLength = GetWindowsDirectoryA(windows, MAX_PATH);
  const int systemCount = inf.count("DelSysfile");
  for (int i = 0; i < systemCount; ++i) {
    const std::string &name = inf.get("DelSysfile", i);
    const std::string path = joinPath(windows, name);
    if (windowsLength == 0 || windowsLength >= MAX_PATH || !IsBareFileName(name) || !fitsPath(path))
      skip("DelSysfile", name);
    else
      registration(STEP_SYSTEM_FILE, path, std::string());
  }

  if (keysSound) {
    registration(STEP_UNINSTALL_KEY, uninstallKey, std::string());
    registration(STEP_PRODUCT_VALUE, productKey, "SOFTWARE\\" + vendor);
  }

  steps.push_back({STEP_UNINST_INF, infPath, installFolder});
  if (!uninstallerPath.empty()) steps.push_back({STEP_UNINSTALLER, uninstallerPath, installFolder});

  // The folders the installation made inside the install folder, the deepest first.
  std::vector<std::string> folders;
  std::unordered_set<std::string> foldersListed;
  const int folderCount = inf.count("DelFolder");
  for (int i = 0; i < folderCount; ++i) {
    const std::string entry = withoutTrailingSeparator(inf.get("DelFolder", i));
    const std::string path = joinPath(installFolder, entry);
    if (!IsContainedRelativePath(entry) || !fitsPath(path)) {
      skip("DelFolder", entry);
      continue;
    }
    if (foldersListed.insert(PathKey(path)).second) folders.push_back(path);
  }
  std::stable_sort(folders.begin(), folders.end(), [](const std::string &a, const std::string &b) {
    return PathParts(a).size() > PathParts(b).size();
  });
  for (const std::string &path : folders) steps.push_back({STEP_FOLDER, path, installFolder});

  // The install folder goes, with the parents the installation made, only when it made them: a
  // folder that was there before (C:\Games) stays.
  const std::string existed = withoutTrailingSeparator(inf.get("InstallFolder_Existed", 0));
  const bool driveRoot = existed.size() == 3 && IsPlainAbsolutePath(existed + "x");
  if (driveRoot || IsPlainAbsolutePath(existed)) {
    const std::string stop = LongPathOf(existed);
    if (IsBelow(installFolder, stop)) steps.push_back({STEP_INSTALL_FOLDER, installFolder, stop});
  }
  return PLAN_READY;
}

bool UninstPlan::installationUnfinished() const {
  return JournalShowsUnfinishedRun(JournalPathFor(recorded.get("VenderName", 0), recorded.get("AppName", 0)));
}

std::string StepLabel(const UninstStep &step) {
  switch (step.kind) {
    case STEP_UNINSTALL_KEY:
    case STEP_PRODUCT_VALUE:
      return "HKEY_LOCAL_MACHINE\\" + step.path;
    default:
      return step.path;
  }
}
