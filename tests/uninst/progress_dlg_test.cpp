// The progress window: its caption, the item being removed, the bar reaching its end, and the
// questions and the closing message owned by it.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"
#include "tests/uninst/removal_fixture.h"
#include "uninst/remover.h"
#include "uninst/uninst_dlg.h"
#include "uninst/uninst_ids.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

TEST(ProgressWindow, ShowsTheWorkAndOwnsTheQuestionAndTheClosingMessage) {
  FullInstall install;
  install.file("save\\save01.dat", "the player's game");
  HANDLE held = CreateFileA(install.path("data\\system.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UninstPlan plan;
  ASSERT_EQ(plan.load(install.folder()), PLAN_READY);
  Remover remover(false);
  Uninstallation work(plan, remover);
  CUninstDlg dialog(work, remover, plan.appNameW);

  HWND window = nullptr;
  std::string caption, itemAtQuestion;
  int barAtQuestion = -1, barAtEnd = -1, barEnd = -1;
  Responder user;
  user.expect("ファイルを削除できません。", IDRETRY, [&](const Prompt &p) {
    window = dialog.hwnd();
    // Read here, while the window is certainly up: the whole removal may take less than a poll of the driver.
    caption = driver::WindowText(window);
    EXPECT_EQ(p.owner, window);
    itemAtQuestion = driver::ItemText(window, IDC_UNINST_ITEM);
    barAtQuestion = static_cast<int>(SendDlgItemMessageA(window, IDC_UNINST_PROGRESS, PBM_GETPOS, 0, 0));
    CloseHandle(held);
  });
  user.expect("をコンピューターから削除しました。", IDOK, [&](const Prompt &p) {
    EXPECT_EQ(p.owner, dialog.hwnd());
    EXPECT_EQ(p.caption, "アンインストール完了");
    EXPECT_EQ(p.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));  // the saved game is left
    barAtEnd = static_cast<int>(SendDlgItemMessageA(dialog.hwnd(), IDC_UNINST_PROGRESS, PBM_GETPOS, 0, 0));
    barEnd = static_cast<int>(SendDlgItemMessageA(dialog.hwnd(), IDC_UNINST_PROGRESS, PBM_GETRANGE, FALSE, 0));
  });
  const INT_PTR result = driver::RunModal([&] { return dialog.DoModal(); }, [] {});
  user.verifyAllAnswered();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(caption, "表示テスト のアンインストール");
  EXPECT_EQ(itemAtQuestion, install.path("data\\system.dat"));
  EXPECT_GT(barAtQuestion, 0);
  EXPECT_LT(barAtQuestion, static_cast<int>(plan.steps.size()));
  EXPECT_EQ(barEnd, static_cast<int>(plan.steps.size()));
  EXPECT_EQ(barAtEnd, barEnd);
  EXPECT_FALSE(Exists(install.path("data\\system.dat")));
  EXPECT_EQ(work.exitCode(), UNINST_SOMETHING_LEFT);
}

}  // namespace
