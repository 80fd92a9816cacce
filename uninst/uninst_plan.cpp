#include "uninst/uninst_plan.h"

#include <windows.h>

#include "config/inf_ctrl.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/protected_folders.h"
#include "sysinfo/sysinf.h"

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

// The Programs folder that holds path, "" when none does.
std::string programsFolderOf(const std::string &path, const ShellFolders &shell) {
  for (const std::string &folder : shell.programs)
    if (IsBelow(path, folder)) return folder;
  return std::string();
}

bool fitsPath(const std::string &path) { return path.size() < MAX_PATH; }

// A registry key name part: not empty, no backslash (which would name a key elsewhere).
bool isKeyPart(const std::string &name) {
  return !name.empty() && PathParts(name).size() == 1 && name.find('/') == std::string::npos;
}

std::string joinPath(const std::string &folder, const std::string &name) { return folder + "\\" + name; }

}  // namespace

PlanResult UninstPlan::load(const std::string &folder) {
  steps.clear();
  skipped.clear();
  installFolder = folder;
  // A trailing separator is dropped (not a double-byte character's second byte, nor a root's own).
  while (installFolder.size() > 3 && PathParts(installFolder).back().empty()) installFolder.pop_back();
  infPath = joinPath(installFolder, "uninst.inf");
  if (IsProtectedFolder(installFolder)) return PLAN_PROTECTED;
  if (!fitsPath(infPath)) return PLAN_NO_FILE;

  InfCtrl inf;
  if (!inf.open(infPath.c_str(), MODE_READ)) return PLAN_NO_FILE;
  inf.close(false);
  // A file that holds none of the keys an installation writes is no uninst.inf.
  if (inf.count("AppName") == 0 && inf.count("DelFile") == 0 && inf.count("Uninstaller") == 0) return PLAN_NO_FILE;
  appNameW = inf.get("AppNameW", 0);

  auto skip = [this](const char *key, const std::string &value) { skipped.push_back(std::string(key) + " = " + value); };
  const ShellFolders shell;

  for (const char *key : {"ProgramIcon", "DesktopShortcut"}) {
    for (int i = 0; i < inf.count(key); ++i) {
      const std::string &link = inf.get(key, i);
      const bool inShellFolder = isBelowAny(link, shell.programs) || isBelowAny(link, shell.desktops);
      if (IsPlainAbsolutePath(link) && HasExtension(link, ".lnk") && inShellFolder && fitsPath(link))
        steps.push_back({STEP_SHORTCUT, link, std::string()});
      else
        skip(key, link);
    }
  }

  if (inf.count("ProgramGroup") > 0) {
    const std::string &group = inf.get("ProgramGroup", 0);
    const std::string &existed = inf.get("ProgramGroup_Existed", 0);
    const std::string programs = programsFolderOf(group, shell);
    if (!IsPlainAbsolutePath(group) || programs.empty() || !fitsPath(group)) {
      skip("ProgramGroup", group);
    } else if (existed.empty() || !IsPlainAbsolutePath(existed) ||
               !(SamePath(existed, programs) || IsBelow(existed, programs)) ||
               !(SamePath(group, existed) || IsBelow(group, existed))) {
      // Without a sound stop the group may have been there before the installation: left alone.
      skip("ProgramGroup_Existed", existed);
    } else if (!SamePath(group, existed)) {
      steps.push_back({STEP_PROGRAM_GROUP, group, existed});
    }
  }

  std::string uninstaller = inf.get("Uninstaller", 0);
  if (!uninstaller.empty() && (!IsContainedRelativePath(uninstaller) || !fitsPath(joinPath(installFolder, uninstaller)))) {
    skip("Uninstaller", uninstaller);
    uninstaller.clear();
  }
  uninstallerPath = uninstaller.empty() ? std::string() : joinPath(installFolder, uninstaller);

  std::vector<UninstStep> folders;
  for (int i = 0; i < inf.count("DelFile"); ++i) {
    const std::string &entry = inf.get("DelFile", i);
    const std::string path = joinPath(installFolder, entry);
    if (!IsContainedRelativePath(entry) || !fitsPath(path)) {
      skip("DelFile", entry);
      continue;
    }
    // The uninstaller and this file go last, when nothing else needs them.
    if (SamePath(path, infPath) || (!uninstallerPath.empty() && SamePath(path, uninstallerPath))) continue;
    steps.push_back({STEP_FILE, path, std::string()});
    if (PathParts(entry).size() > 1) {
      const std::string folder = ParentFolder(path);
      bool listed = false;
      for (const UninstStep &known : folders) listed = listed || SamePath(known.path, folder);
      if (!listed) folders.push_back({STEP_FILE_FOLDERS, folder, installFolder});
    }
  }
  steps.insert(steps.end(), folders.begin(), folders.end());

  char windows[MAX_PATH + 1] = {};
  const UINT windowsLength = GetWindowsDirectoryA(windows, MAX_PATH);
  for (int i = 0; i < inf.count("DelSysfile"); ++i) {
    const std::string &name = inf.get("DelSysfile", i);
    const std::string path = joinPath(windows, name);
    if (windowsLength == 0 || windowsLength >= MAX_PATH || !IsBareFileName(name) || !fitsPath(path))
      skip("DelSysfile", name);
    else
      steps.push_back({STEP_SYSTEM_FILE, path, std::string()});
  }

  const std::string &vendor = inf.get("VenderName", 0);
  const std::string &app = inf.get("AppName", 0);
  if (isKeyPart(vendor) && isKeyPart(app)) {
    steps.push_back({STEP_UNINSTALL_KEY, kUninstallRoot + vendor + "-" + app, std::string()});
    steps.push_back({STEP_PRODUCT_VALUE, "SOFTWARE\\" + vendor + "\\" + app, "SOFTWARE\\" + vendor});
  } else {
    if (!isKeyPart(vendor)) skip("VenderName", vendor);
    if (!isKeyPart(app)) skip("AppName", app);
  }

  steps.push_back({STEP_UNINST_INF, infPath, std::string()});
  if (!uninstallerPath.empty()) {
    steps.push_back({STEP_UNINSTALLER, uninstallerPath, std::string()});
    // An uninstaller kept in a folder of its own leaves that folder empty.
    if (PathParts(uninstaller).size() > 1)
      steps.push_back({STEP_FILE_FOLDERS, ParentFolder(uninstallerPath), installFolder});
  }
  steps.push_back({STEP_INSTALL_FOLDER, installFolder, std::string()});
  return PLAN_READY;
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
