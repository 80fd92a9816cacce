#pragma once
// What one uninstallation removes, in order, read from the uninst.inf of an install folder. Every
// value is checked against what an installation can have made; a value that breaks a rule becomes
// no step and is kept in `skipped`, so that the closing message can name it. The registration
// (shortcuts, program group, Windows-folder file, the Uninstall entry, the product key) is planned
// only when the product's key names this install folder: a copy of the folder, or an uninst.inf
// naming another product, never removes another installation's registration.
#include <string>
#include <vector>

#include "config/inf_ctrl.h"

// In the order they run. The files go first, so that a run stopped at a file in use leaves the
// player a registered game with its shortcuts; everything from STEP_SHORTCUT on runs only while
// nothing recorded is left behind.
enum StepKind {
  STEP_FILE,            // an installed file
  STEP_SHORTCUT,        // a start-menu or desktop shortcut file
  STEP_PROGRAM_GROUP,   // path and each parent below `stop` (not stop itself), each only when empty
  STEP_SYSTEM_FILE,     // a file in the Windows folder: one user less; the file goes with the last
  STEP_UNINSTALL_KEY,   // HKLM key of the entry in the list of programs (path: the key)
  STEP_PRODUCT_VALUE,   // setup_data of the product key, then it and the vendor key (stop) when empty
  STEP_UNINST_INF,      // uninst.inf itself
  STEP_UNINSTALLER,     // the uninstaller's file; the running original must have ended or moved away
  STEP_FOLDER,          // a folder the installation made inside the install folder, when empty
  STEP_INSTALL_FOLDER,  // the install folder and its parents below `stop`, each when empty
};

// The first kind that waits until every recorded file is gone.
const StepKind kFirstRegistrationStep = STEP_SHORTCUT;

struct UninstStep {
  StepKind kind;
  std::string path;  // a file or folder, or a registry key below HKEY_LOCAL_MACHINE
  std::string stop;  // where a walk up ends; for what lies in the install folder: the install folder
};

enum PlanResult {
  PLAN_READY,       // steps made
  PLAN_NO_FILE,     // uninst.inf is missing, unreadable or no uninst.inf at all
  PLAN_PROTECTED,   // the install folder is a system folder, a drive root or no full path
  PLAN_INCOMPLETE,  // uninst.inf lacks keys every installation writes: cut off or damaged
};

class UninstPlan {
 public:
  UninstPlan() = default;
  virtual ~UninstPlan() = default;

  // Reads installFolder\uninst.inf and checks that it is one an installation wrote, whole; no steps.
  PlanResult inspect(const std::string &installFolder);
  // Reads installFolder\uninst.inf and makes the steps. installFolder: a full path, with or
  // without a trailing backslash, short names allowed.
  PlanResult load(const std::string &installFolder);
  // Whether the installer's journal of this product (uninst.inf's VenderName and AppName) shows a run
  // that neither completed nor was undone; valid after inspect or load.
  bool installationUnfinished() const;

  std::string installFolder;    // long form, no trailing backslash
  std::string infPath;          // installFolder\uninst.inf
  std::string appNameW;         // the product's display name ("" when uninst.inf has none)
  std::string uninstallerPath;  // the uninstaller's file, "" when none is recorded or it broke a rule
  std::vector<UninstStep> steps;
  std::vector<std::string> skipped;  // "Key = value" of each value that broke a rule
  // The folder the product's registration names when that is not this one ("" otherwise), and the
  // recorded registration items left alone for that reason.
  std::string registeredElsewhere;
  std::vector<std::string> notOurs;
  InfCtrl recorded;  // uninst.inf as read, for writing back what a stopped run leaves
};

// The keys every installation writes into uninst.inf, whatever its values (an empty one too).
extern const char *const kRequiredUninstKeys[5];

// The text the closing message and the progress window show for a step.
std::string StepLabel(const UninstStep &step);
