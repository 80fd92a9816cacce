#include "uninst/install_folder_finder.h"

#include <windows.h>
#include <shlwapi.h>

#include "config/inf_ctrl.h"
#include "sysinfo/long_path.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/protected_folders.h"

std::string FindInstallFolder(const std::string &programPath) {
  const std::string program = LongPathOf(programPath);
  const std::string own = ParentFolder(program);
  if (own.empty() || PathFileExistsA((own + "\\uninst.inf").c_str())) return own;
  // Up to the first uninst.inf on the way, never into a folder of the system.
  for (std::string folder = ParentFolder(own); !folder.empty() && !IsProtectedFolder(folder);
       folder = ParentFolder(folder)) {
    const std::string infPath = folder + "\\uninst.inf";
    if (!PathFileExistsA(infPath.c_str())) continue;
    InfCtrl inf;
    if (infPath.size() >= MAX_PATH || !inf.open(infPath.c_str(), MODE_READ)) return own;
    const std::string &uninstaller = inf.get("Uninstaller", 0);
    const bool namesThisProgram =
        IsContainedRelativePath(uninstaller) && SamePath(folder + "\\" + uninstaller, program);
    return namesThisProgram ? folder : own;
  }
  return own;
}
