#include "uninst/record_keeper.h"

#include <windows.h>
#include <shlwapi.h>

#include "config/uninst_inf_header.h"

namespace {

enum Keep { KEEP_ALL, KEEP_EXISTING_INSTALLED, KEEP_EXISTING_FULL, KEEP_UNLESS_RELEASED };

struct KeyRule {
  const char *key;
  Keep keep;
};

// Every key an installation writes; those that name removable items keep only what is still there.
const KeyRule kRules[] = {
    {"AppName", KEEP_ALL},
    {"AppNameW", KEEP_ALL},
    {"DelFile", KEEP_EXISTING_INSTALLED},
    {"DelFolder", KEEP_ALL},
    {"DelSysfile", KEEP_UNLESS_RELEASED},
    {"DesktopShortcut", KEEP_EXISTING_FULL},
    {"InstallFolder_Existed", KEEP_ALL},
    {"ProgramGroup", KEEP_ALL},
    {"ProgramGroup_Existed", KEEP_ALL},
    {"ProgramIcon", KEEP_EXISTING_FULL},
    {"Uninstaller", KEEP_ALL},
    {"VenderName", KEEP_ALL},
};

}  // namespace

bool KeepRecordOfWhatIsLeft(const UninstPlan &plan, bool systemFileReleased) {
  InfCtrl kept;
  if (!kept.open(plan.infPath.c_str(), MODE_WRITE)) return false;
  kept.comment = kUninstInfHeader;
  for (const KeyRule &rule : kRules) {
    if (rule.keep == KEEP_UNLESS_RELEASED && systemFileReleased) continue;
    const int count = plan.recorded.count(rule.key);
    for (int i = 0; i < count; ++i) {
      const std::string &value = plan.recorded.get(rule.key, i);
      if (rule.keep == KEEP_EXISTING_INSTALLED && !PathFileExistsA((plan.installFolder + "\\" + value).c_str())) continue;
      if (rule.keep == KEEP_EXISTING_FULL && !PathFileExistsA(value.c_str())) continue;
      kept.add(rule.key, value);
    }
  }
  // Written beside the old file and put in its place only when complete: a failure keeps the old
  // one, which lists more than is left, and that is harmless.
  return kept.close(true);
}
