#pragma once
// What one uninstallation removes, in order, read from the uninst.inf of an install folder. Every
// value is checked against what an installation can have made; a value that breaks a rule becomes
// no step and is kept in `skipped`, so that the closing message can name it.
#include <string>
#include <vector>

enum StepKind {
  STEP_SHORTCUT,        // a start-menu or desktop shortcut file
  STEP_PROGRAM_GROUP,   // path and each parent below `stop` (not stop itself), each only when empty
  STEP_FILE,            // an installed file
  STEP_FILE_FOLDERS,    // the folders of an installed file, up to the install folder, each when empty
  STEP_SYSTEM_FILE,     // a file in the Windows folder
  STEP_UNINSTALL_KEY,   // HKLM key of the entry in the list of programs (path: the key)
  STEP_PRODUCT_VALUE,   // setup_data of the product key, then it and the vendor key (stop) when empty
  STEP_UNINST_INF,      // uninst.inf itself
  STEP_UNINSTALLER,     // the uninstaller's file; the running original must have ended
  STEP_INSTALL_FOLDER,  // the install folder when empty
};

struct UninstStep {
  StepKind kind;
  std::string path;  // a file or folder, or a registry key below HKEY_LOCAL_MACHINE
  std::string stop;  // STEP_PROGRAM_GROUP, STEP_FILE_FOLDERS, STEP_PRODUCT_VALUE: where the walk up ends
};

enum PlanResult {
  PLAN_READY,      // steps made
  PLAN_NO_FILE,    // uninst.inf is missing, unreadable or no uninst.inf at all
  PLAN_PROTECTED,  // the install folder is a system folder, a drive root or no full path
};

class UninstPlan {
 public:
  UninstPlan() = default;
  virtual ~UninstPlan() = default;

  // Reads installFolder\uninst.inf and makes the steps. installFolder: a full path, with or
  // without a trailing backslash.
  PlanResult load(const std::string &installFolder);

  std::string installFolder;    // no trailing backslash
  std::string infPath;          // installFolder\uninst.inf
  std::string appNameW;         // the product's display name ("" when uninst.inf has none)
  std::string uninstallerPath;  // the uninstaller's file, "" when none is recorded or it broke a rule
  std::vector<UninstStep> steps;
  std::vector<std::string> skipped;  // "Key = value" of each value that broke a rule
};

// The text the closing message and the progress window show for a step.
std::string StepLabel(const UninstStep &step);
