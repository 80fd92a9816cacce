#include "sysinfo/protected_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "sysinfo/long_path.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/sysinf.h"

namespace {

void addShellFolder(std::vector<std::string> &folders, int csidl) {
  char path[MAX_PATH + 1] = {};
  if (SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) && path[0] != '\0') folders.push_back(PathKey(LongPathOf(path)));
}

void addAnswer(std::vector<std::string> &folders, UINT length, const char *path) {
  // The temporary folder in particular is often answered in its short form.
  if (length > 0 && length < MAX_PATH && path[0] != '\0') folders.push_back(PathKey(LongPathOf(path)));
}

}  // namespace

std::vector<std::string> ProtectedFolders() {
  std::vector<std::string> folders;
  static const int kShellFolders[] = {
      CSIDL_WINDOWS,          CSIDL_SYSTEM,           CSIDL_SYSTEMX86,       CSIDL_PROGRAM_FILES,
      CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
      CSIDL_PROGRAMS,         CSIDL_COMMON_PROGRAMS,  CSIDL_STARTMENU,       CSIDL_COMMON_STARTMENU,
      CSIDL_STARTUP,          CSIDL_COMMON_STARTUP,   CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY,
      CSIDL_PERSONAL,         CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA,         CSIDL_LOCAL_APPDATA,
      CSIDL_COMMON_APPDATA,   CSIDL_PROFILE,          CSIDL_FONTS,           CSIDL_FAVORITES,
      CSIDL_SENDTO,           CSIDL_TEMPLATES,
  };
  for (int csidl : kShellFolders) addShellFolder(folders, csidl);
  char path[MAX_PATH + 1] = {};
  addAnswer(folders, GetWindowsDirectoryA(path, MAX_PATH), path);
  addAnswer(folders, GetSystemDirectoryA(path, MAX_PATH), path);
  addAnswer(folders, GetTempPathA(MAX_PATH, path), path);
  // A 32-bit program on 64-bit Windows is told only of the folders of 32-bit programs; the system names the
  // 64-bit ones in its environment.
  for (const char *name : {"ProgramW6432", "CommonProgramW6432"})
    addAnswer(folders, GetEnvironmentVariableA(name, path, MAX_PATH), path);
  folders.push_back(PathKey(LongPathOf(SysInf::GetProgramFilesPath())));
  // The folder that holds the profiles, so that no user's folder is removed with it.
  char profile[MAX_PATH + 1] = {};
  if (SHGetSpecialFolderPathA(nullptr, profile, CSIDL_PROFILE, FALSE) && profile[0] != '\0') {
    const std::string profiles = ParentFolder(PathKey(LongPathOf(profile)));
    if (!profiles.empty()) folders.push_back(profiles);
  }
  return folders;
}

bool IsProtectedFolder(const std::string &folder) {
  if (!IsPlainAbsolutePath(folder)) return true;  // also every drive root
  // Judged by the long names, and again where the folder really lies when a link leads there.
  std::vector<std::string> names = {LongPathOf(folder)};
  const std::string final = FinalPathOf(folder);
  if (!final.empty()) names.push_back(final);
  const std::vector<std::string> systemFolders = ProtectedFolders();
  for (const std::string &name : names) {
    if (!IsPlainAbsolutePath(name)) return true;
    for (const std::string &system : systemFolders)
      if (SamePath(name, system) || IsBelow(system, name)) return true;
  }
  return false;
}
