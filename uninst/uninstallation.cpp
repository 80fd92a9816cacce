#include "uninst/uninstallation.h"

#include <windows.h>

#include "sysinfo/path_rules.h"
#include "uninst/uninst_texts.h"

namespace {

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether folder holds nothing, or nothing but the file only.
bool holdsAtMost(const std::string &folder, const std::string &only) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool alone = true;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (only.empty() || !SamePath(folder + "\\" + name, only)) alone = false;
  } while (alone && FindNextFileA(search, &found));
  FindClose(search);
  return alone;
}

}  // namespace

bool Uninstallation::step() {
  if (cancelled_ || next_ >= plan_.steps.size()) return false;
  const UninstStep &current = plan_.steps[next_];
  if (current.kind == STEP_UNINSTALLER && !hookCalled_) {
    hookCalled_ = true;
    if (beforeUninstaller) beforeUninstaller();
  }
  if (!remover_.run(current)) {
    cancelled_ = true;
    return false;
  }
  ++next_;
  return next_ < plan_.steps.size();
}

void Uninstallation::runAll() {
  while (step()) {
  }
}

int Uninstallation::expectedCode() const {
  if (remover_.removed() == 0 && cancelled_) return UNINST_NOTHING_DONE;
  if (cancelled_ || !remover_.left().empty() || !plan_.skipped.empty()) return UNINST_SOMETHING_LEFT;
  return holdsAtMost(plan_.installFolder, plan_.uninstallerPath) ? UNINST_ALL_REMOVED : UNINST_SOMETHING_LEFT;
}

int Uninstallation::exitCode() const {
  if (remover_.removed() == 0 && cancelled_) return UNINST_NOTHING_DONE;
  if (cancelled_ || !remover_.left().empty() || !plan_.skipped.empty() || exists(plan_.installFolder))
    return UNINST_SOMETHING_LEFT;
  return UNINST_ALL_REMOVED;
}

std::string Uninstallation::remainingFolder() const {
  return exists(plan_.installFolder) ? plan_.installFolder : std::string();
}

std::string Uninstallation::closingText() const {
  std::vector<std::string> notDone;
  if (cancelled_) {
    // The step cancelled at is among the left ones; the rest were not tried.
    for (size_t i = next_ + 1; i < plan_.steps.size(); ++i) {
      const UninstStep &s = plan_.steps[i];
      if (s.kind == STEP_FILE_FOLDERS || s.kind == STEP_PROGRAM_GROUP || s.kind == STEP_INSTALL_FOLDER) continue;
      notDone.push_back(StepLabel(s));
    }
  }
  return ClosingText(plan_.appNameW, cancelled_, remainingFolder(), remover_.left(), plan_.skipped, notDone);
}
