// uninst.inf: everything the separate uninstaller is to remove, written anew for a full installation (keeping
// what an earlier installation of the same product in the same folder recorded and is still there) and
// extended by an additional one.
#include <windows.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "app/inst_settings.h"
#include "config/inf_ctrl.h"
#include "config/uninst_inf_header.h"
#include "copy/append_path.h"
#include "register/uninst_inf_read.h"
#include "sysinfo/path_rules.h"

namespace {
// The values of one key of the file being written, each added once: thousands of entries must not cost a walk
// of the list each.
class KeyValues {
 public:
  KeyValues(InfCtrl &file, const char *key) : file_(file), key_(key) {
    int count = file.count(key);
    for (int i = 0; i < count; ++i) listed_.insert(file.get(key, i));
  }
  virtual ~KeyValues() = default;
  void add(const std::string &value) {
    if (listed_.insert(value).second) file_.add(key_, value);
  }

 private:
  InfCtrl &file_;
  const char *key_;
  std::unordered_set<std::string> listed_;
};

std::vector<std::string> valuesOf(const InfCtrl &file, const char *key) {
  std::vector<std::string> values;
  int count = file.count(key);
  for (int i = 0; i < count; ++i) values.push_back(file.get(key, i));
  return values;
}

// A folder path in the system's bytes as a value uninst.inf can hold and read back. On a system whose code page
// is not 932 a folder made from inst.inf's text can end in a byte that cp932 reads as the first of two (表 cut at
// its 0x5C); a backslash after it makes the value whole again, and the uninstaller, reading the path as the
// system does, takes it for a trailing separator.
std::string recordablePath(const std::string &path) {
  if (InfCtrl::storable(path) || !InfCtrl::storable(path + "\\")) return path;
  return path + "\\";
}

bool listedPath(const std::vector<std::string> &paths, const std::string &path) {
  for (const std::string &each : paths)
    if (SamePath(each, path)) return true;
  return false;
}

bool isFile(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One program group and the deepest folder on its way that was there before the installation that made it.
struct GroupPair {
  std::string group;
  std::string existed;
};

// The earlier installation's groups, paired by position.
std::vector<GroupPair> earlierGroups(const InfCtrl &earlier) {
  std::vector<GroupPair> pairs;
  int count = earlier.count("ProgramGroup");
  for (int i = 0; i < count; ++i) pairs.push_back({earlier.get("ProgramGroup", i), earlier.get("ProgramGroup_Existed", i)});
  return pairs;
}

// What was there before either installation, on the way to a group whose folders were partly made by an earlier
// installation: a folder found existing that the earlier one made (its group, or one between its group and the
// folder it found) counts as not there, and the folder that earlier installation found takes its place.
std::string existedBeforeEither(const std::string &existed, const std::vector<GroupPair> &earlier) {
  for (const GroupPair &pair : earlier) {
    bool madeByEarlier = SamePath(existed, pair.group) || (IsBelow(pair.group, existed) && IsBelow(existed, pair.existed));
    if (madeByEarlier && !pair.existed.empty()) return pair.existed;
  }
  return existed;
}
}  // namespace

bool InstSettings::writeUninstInf(const char *instDir) {
  std::string path = UninstInfPath(instDir);
  InfCtrl earlier;
  const bool merge = !additive && ReadSameProductUninstInf(instDir, inf, earlier);
  if (!announceFile(path)) return false;
  InfCtrl file;
  // An additional installation extends the file of the first one; without it, it writes none.
  file.open(path.c_str(), additive ? MODE_UPDATE : MODE_WRITE);
  file.comment = kUninstInfHeader;
  if (!additive) {
    file.add("VenderName", inf.get("VenderName", 0));
    file.add("AppName", inf.get("AppName", 0));
    file.add("AppNameW", inf.get("AppNameW", 0));
  }
  const std::string &uninstaller = inf.get("Uninstaller", 0);
  {
    // Each file once, none already listed by an earlier installation, and never the uninstaller itself.
    KeyValues files(file, "DelFile");
    for (const std::string &entry : chosenType.entries)
      if (entry != uninstaller) files.add(entry);
    if (merge) {
      for (const std::string &entry : valuesOf(earlier, "DelFile"))
        if (entry != uninstaller && isFile(appendPath(std::string(instDir), entry))) files.add(entry);
    }
  }
  {
    // The folders this copy made inside the install folder, relative to it; a folder that was there stays.
    std::string base = instDir;
    if (base.empty() || base.back() != '\\') base += '\\';
    KeyValues folders(file, "DelFolder");
    for (const std::string &made : copyJob.foldersMade())
      if (made.size() > base.size() && made.compare(0, base.size(), base) == 0) folders.add(recordablePath(made.substr(base.size())));
    if (merge) {
      for (const std::string &folder : valuesOf(earlier, "DelFolder"))
        if (isFolder(appendPath(std::string(instDir), folder))) folders.add(folder);
    }
  }
  if (!additive) {
    KeyValues windowsFiles(file, "DelSysfile");
    if (!windowsFileRecorded.empty()) windowsFiles.add(windowsFileRecorded);
    if (merge) {
      for (const std::string &name : valuesOf(earlier, "DelSysfile")) windowsFiles.add(name);
    }

    // At a reinstall the folder is there only because the first installation made it.
    std::string folderExisted = installFolderExisted;
    if (merge && earlier.count("InstallFolder_Existed") > 0) folderExisted = earlier.get("InstallFolder_Existed", 0);
    if (!folderExisted.empty()) file.add("InstallFolder_Existed", recordablePath(folderExisted));

    file.add("Uninstaller", uninstaller);

    std::vector<std::string> icons(programIcons.begin(), programIcons.end());
    if (merge) {
      for (const std::string &icon : valuesOf(earlier, "ProgramIcon"))
        if (!listedPath(icons, icon) && isFile(icon)) icons.push_back(icon);
    }
    for (const std::string &icon : icons) file.add("ProgramIcon", icon);

    std::vector<GroupPair> before = merge ? earlierGroups(earlier) : std::vector<GroupPair>();
    file.add("ProgramGroup", recordablePath(programGroupFolder));
    file.add("ProgramGroup_Existed", recordablePath(existedBeforeEither(groupExisted, before)));
    std::vector<std::string> groups = {programGroupFolder};
    for (const GroupPair &pair : before) {
      if (listedPath(groups, pair.group) || !isFolder(pair.group)) continue;
      groups.push_back(pair.group);
      file.add("ProgramGroup", pair.group);
      file.add("ProgramGroup_Existed", pair.existed);
    }

    std::vector<std::string> desktop;
    if (!desktopShortcutPath.empty()) desktop.push_back(desktopShortcutPath);
    if (merge) {
      for (const std::string &link : valuesOf(earlier, "DesktopShortcut"))
        if (!listedPath(desktop, link) && isFile(link)) desktop.push_back(link);
    }
    for (const std::string &link : desktop) file.add("DesktopShortcut", link);
  }
  return file.close(true);
}
