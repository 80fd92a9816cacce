#include "uninst/uninst_app.h"

#include <windows.h>

#include "framework/prompt.h"
#include "sysinfo/path_rules.h"
#include "uninst/install_folder_finder.h"
#include "uninst/remover.h"
#include "uninst/run_lock.h"
#include "uninst/uninst_dlg.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninst_texts.h"
#include "uninst/uninstallation.h"

namespace {

// The message for a plan that cannot be carried out; nothing is shown with /S.
void showPlanFailure(const UninstPlan &plan, PlanResult result, bool silent) {
  if (silent) return;
  const std::string text = result == PLAN_PROTECTED    ? ProtectedText(plan.installFolder)
                           : result == PLAN_INCOMPLETE ? IncompleteText(plan.infPath)
                                                       : NoInfText(plan.infPath);
  ShowPrompt(nullptr, text.c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
}

// An interrupted installation of the product waits for the next start of the installer to put it
// back; removing now would act on a half-installed folder and could delete the originals kept under
// .instbak names. True when the run has to end untouched (the message shown unless silent).
bool refusedForUnfinishedInstall(const UninstPlan &plan, bool silent) {
  if (!plan.installationUnfinished()) return false;
  if (!silent)
    ShowPrompt(nullptr, UnfinishedInstallText().c_str(), kUnfinishedInstallCaption, MB_OK | MB_ICONWARNING);
  return true;
}

}  // namespace

bool HasSilentSwitch(int argc, char **argv) {
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (arg == "/S" || arg == "/s") return true;
  }
  return false;
}

int CUninstApp::RunClone(CloneArgs &args) {
  UninstPlan plan;
  const PlanResult result = plan.load(args.installFolder);
  if (result != PLAN_READY) {
    showPlanFailure(plan, result, args.silent);
    return UNINST_NOTHING_DONE;
  }
  // Looked at again here: an installer may have been started since the original looked.
  if (refusedForUnfinishedInstall(plan, args.silent)) return UNINST_NOTHING_DONE;
  if (!args.silent) {
    const std::string question = QuestionText(plan.appNameW);
    if (ShowPrompt(nullptr, question.c_str(), kConfirmCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return UNINST_NOTHING_DONE;
  }
  Remover remover(args.silent);
  Uninstallation work(plan, remover);
  std::string movedOriginal;
  work.beforeUninstaller = [&] {
    // With the original's file out of the folder the folder can go now, and the original hears the
    // true result; otherwise it hears the expected one and ends, so that its file can go.
    if (args.original != nullptr) movedOriginal = MoveOriginalAway(plan.uninstallerPath);
    if (movedOriginal.empty()) ReleaseOriginal(args, work.expectedCode(), !args.silent);
  };
  if (args.silent) {
    work.runAll();
  } else {
    CUninstDlg dialog(work, remover, plan.appNameW);
    if (dialog.DoModal() == -1) {
      // Without the window the work still gets done, with the same questions and closing message.
      work.runAll();
      const std::string text = work.closingText();
      ShowPrompt(nullptr, text.c_str(), work.cancelled() ? kCancelledCaption : kDoneCaption,
                 MB_OK | MB_ICONINFORMATION);
    }
  }
  const int code = work.exitCode();
  if (!movedOriginal.empty()) {
    ReleaseOriginal(args, code, !args.silent);
    DeleteMovedOriginal(movedOriginal);
  }
  return code;
}

bool CUninstApp::InitInstance() {
  CloneArgs clone;
  if (ParseCloneCommandLine(GetCommandLineA(), clone)) {
    exitCode_ = RunClone(clone);
    return false;
  }
  const bool silent = HasSilentSwitch(AppArgCount(), AppArgs());
  char self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  UninstPlan plan;
  // Only the checks here; the temporary copy reads the plan itself.
  const PlanResult result = (length == 0 || length >= MAX_PATH) ? PLAN_NO_FILE : plan.inspect(FindInstallFolder(self));
  if (result != PLAN_READY) {
    showPlanFailure(plan, result, silent);
    exitCode_ = UNINST_NOTHING_DONE;
    return false;
  }
  if (refusedForUnfinishedInstall(plan, silent)) {
    exitCode_ = UNINST_NOTHING_DONE;
    return false;
  }
  RunLock lock;
  if (!lock.take(plan.installFolder)) {
    if (!silent) ShowPrompt(nullptr, AlreadyRunningText().c_str(), kErrorCaption, MB_OK | MB_ICONINFORMATION);
    exitCode_ = UNINST_NOTHING_DONE;
    return false;
  }
  // Started from the install folder's window, this process would hold the folder as its current one.
  char temp[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
  if (tempLength > 0 && tempLength < MAX_PATH) SetCurrentDirectoryA(temp);
  bool started = false;
  exitCode_ = HandOff(self, plan.installFolder, silent, started);
  if (!started) {
    if (!silent) {
      const std::string text = StartFailedText(self);
      ShowPrompt(nullptr, text.c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    }
    exitCode_ = UNINST_NOTHING_DONE;
  }
  return false;
}
