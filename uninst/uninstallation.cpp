#include "uninst/uninstallation.h"

#include <windows.h>
#include <shlwapi.h>

#include <unordered_set>

#include "framework/owned_handle.h"
#include "sysinfo/path_rules.h"
#include "uninst/record_keeper.h"
#include "uninst/uninst_texts.h"

namespace {

// Whether folder holds nothing but the file `only` and folders in `removable` that hold the same.
bool holdsOnly(const std::string &folder, const std::string &only, const std::unordered_set<std::string> &removable) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool alone = true;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if (!only.empty() && SamePath(path, only)) continue;
    const bool folderToGo = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && removable.count(PathKey(path));
    if (!folderToGo || !holdsOnly(path, only, removable)) alone = false;
  } while (alone && FindNextFileA(search, &found));
  FindClose(search);
  return alone;
}

// Whether another process holds the folder open (a command prompt whose current folder it is), so
// that it cannot be removed now.
bool folderIsHeld(const std::string &folder) {
  OwnedHandle handle;
  *handle.out() = CreateFileA(folder.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return handle.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether the plan removes the install folder: the installation made it.
bool madeByInstallation(const UninstPlan &plan) {
  return !plan.steps.empty() && plan.steps.back().kind == STEP_INSTALL_FOLDER;
}

bool emptyFolder(const std::string &folder) { return holdsOnly(folder, std::string(), {}); }

}  // namespace

bool Uninstallation::step() {
  if (cancelled_ || held_ || next_ >= plan_.steps.size()) return false;
  const UninstStep &current = plan_.steps[next_];
  // The registration and the record go only after everything recorded before them.
  const bool guarded = current.kind >= kFirstRegistrationStep && current.kind <= STEP_UNINST_INF;
  if (guarded && !remover_.left().empty()) {
    held_ = true;
    stopAndKeepRecord();
    return false;
  }
  if (current.kind == STEP_UNINSTALLER && !hookCalled_) {
    hookCalled_ = true;
    if (beforeUninstaller) beforeUninstaller();
  }
  if (!remover_.run(current)) {
    cancelled_ = true;
    stopAndKeepRecord();
    return false;
  }
  ++next_;
  return next_ < plan_.steps.size();
}

void Uninstallation::runAll() {
  while (step()) {
  }
}

void Uninstallation::stopAndKeepRecord() {
  // Only while the record is still there to be kept.
  for (size_t i = 0; i < next_; ++i)
    if (plan_.steps[i].kind == STEP_UNINST_INF) return;
  if (PathFileExistsA(plan_.infPath.c_str())) KeepRecordOfWhatIsLeft(plan_, remover_.systemFileReleased());
}

bool Uninstallation::anythingKept() const {
  return !remover_.left().empty() || !remover_.links().empty() || !remover_.uncounted().empty() ||
         !plan_.skipped.empty() || !plan_.notOurs.empty();
}

int Uninstallation::expectedCode() const {
  if (remover_.removed() == 0 && cancelled_) return UNINST_NOTHING_DONE;
  if (cancelled_ || held_ || anythingKept()) return UNINST_SOMETHING_LEFT;
  std::unordered_set<std::string> folders;
  for (const UninstStep &s : plan_.steps)
    if (s.kind == STEP_FOLDER) folders.insert(PathKey(s.path));
  if (!holdsOnly(plan_.installFolder, plan_.uninstallerPath, folders)) return UNINST_SOMETHING_LEFT;
  if (madeByInstallation(plan_) && folderIsHeld(plan_.installFolder)) return UNINST_SOMETHING_LEFT;
  return UNINST_ALL_REMOVED;
}

int Uninstallation::exitCode() const {
  if (remover_.removed() == 0 && cancelled_) return UNINST_NOTHING_DONE;
  if (cancelled_ || held_ || anythingKept() || !remainingFolder().empty()) return UNINST_SOMETHING_LEFT;
  return UNINST_ALL_REMOVED;
}

std::string Uninstallation::remainingFolder() const {
  if (!PathFileExistsA(plan_.installFolder.c_str())) return std::string();
  // A folder that was there before the installation stays; it is worth naming only when it holds something.
  if (!madeByInstallation(plan_) && emptyFolder(plan_.installFolder)) return std::string();
  return plan_.installFolder;
}

std::string Uninstallation::closingText() const {
  ClosingFacts facts;
  facts.appNameW = plan_.appNameW;
  facts.cancelled = cancelled_;
  facts.held = held_;
  facts.remainingFolder = remainingFolder();
  facts.left = remover_.left();
  if (cancelled_ || held_) {
    // The step cancelled at is among the left ones; the rest were not tried.
    for (size_t i = next_ + (cancelled_ ? 1 : 0); i < plan_.steps.size(); ++i) {
      const UninstStep &s = plan_.steps[i];
      if (s.kind == STEP_FOLDER || s.kind == STEP_PROGRAM_GROUP || s.kind == STEP_INSTALL_FOLDER) continue;
      facts.notDone.push_back(StepLabel(s));
    }
  }
  facts.links = remover_.links();
  facts.uncounted = remover_.uncounted();
  facts.registeredElsewhere = plan_.registeredElsewhere;
  facts.notOurs = plan_.notOurs;
  facts.skipped = plan_.skipped;
  return ClosingText(facts);
}
