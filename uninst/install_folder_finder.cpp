#include "uninst/install_folder_finder.h"

#include <windows.h>

#include "config/inf_ctrl.h"
#include "sysinfo/long_path.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/protected_folders.h"

namespace {

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::string FindInstallFolder(const std::string &programPath) {
  const std::string program = LongPathOf(programPath);
  const std::string own = ParentFolder(program);
  if (own.empty() || exists(own + "\\uninst.inf")) return own;
  // Up to the first uninst.inf on the way, never into a folder of the system.
  for (std::string folder = ParentFolder(own); !folder.empty() && !IsProtectedFolder(folder);
       folder = ParentFolder(folder)) {
    const std::string infPath = folder + "\\uninst.inf";
    if (!exists(infPath)) continue;
    InfCtrl inf;
    if (infPath.size() >= MAX_PATH || !inf.open(infPath.c_str(), MODE_READ)) return own;
    const std::string &uninstaller = inf.get("Uninstaller", 0);
    const bool namesThisProgram =
        IsContainedRelativePath(uninstaller) && SamePath(folder + "\\" + uninstaller, program);
    return namesThisProgram ? folder : own;
  }
  return own;
}
