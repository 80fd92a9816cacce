// The shortcut dialog on the 95 family, which has one start menu for everybody.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "gtest/gtest.h"
#include "sysinfo/sysinf.h"
#include "tests/register/register_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"
#include "ui/shortcut_dlg.h"
#include "ui/shortcut_ids.h"

namespace {
// On the 95 family the scope frame and both scope radio buttons are hidden, while the desktop box
// stays visible and checked. Accepting still returns IDOK, and GetAllUsers reports false. The
// assertion stops the test before any dialog is shown when it runs on an NT-family system.
TEST(ShortcutDialog9x, HidesTheScopeChoiceAndAnswersCurrentUser) {
  ASSERT_FALSE(SysInf::IsWinNT()) << "this program must run with a 95-family version";
  Responder user;
  CShortcutDlg dlg;
  dlg.programGroup = "Velk\\ヴェルクの冒険";
  dlg.nameReserve = 14;
  INT_PTR result = driver::RunModal([&] { return dlg.DoModal(); }, [] {
    HWND d = driver::WaitForDialog("ショートカットの作成");
    if (d == nullptr) return;
    for (int id : {IDC_SCOPE_FRAME, IDC_ALL_USERS, IDC_CURRENT_USER}) EXPECT_FALSE(driver::IsItemVisible(d, id)) << id;
    EXPECT_TRUE(driver::IsItemVisible(d, IDC_DESKTOP_CHECK));
    EXPECT_EQ(driver::CheckState(d, IDC_DESKTOP_CHECK), BST_CHECKED);
    EXPECT_EQ(driver::ItemText(d, IDC_PROGRAM_GROUP), "Velk\\ヴェルクの冒険");
    driver::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(dlg.GetAllUsers());
  EXPECT_TRUE(dlg.GetDesktopShortcut());
  EXPECT_EQ(dlg.GetProgramGroup(), "Velk\\ヴェルクの冒険");
}

TEST(ShortcutDialog9x, LengthRuleCountsTheOneProgramsFolder) {
  // The rule on this family counts CSIDL_PROGRAMS, the one start menu, and not the common folder.
  // With a programs folder of 40 bytes, the group is 260 - 3 - 24 - 40 + 1 = 194 bytes, and 40 + 1
  // + 194 + 1 + 24 + 1 = 261.
  const int programs = static_cast<int>(ShellFolder(CSIDL_PROGRAMS).size());
  ASSERT_GT(programs, 0);
  Responder user;
  // One refusal is expected; the responder answers it with OK, and the dialog stays open for the
  // shortened text.
  user.expect("長すぎる", IDOK);
  CShortcutDlg dlg;
  // With both separators and the terminator, one byte too many.
  dlg.programGroup = std::string(static_cast<size_t>(260 - 3 - 24 - programs + 1), 'g');
  dlg.nameReserve = 24;
  INT_PTR result = driver::RunModal([&] { return dlg.DoModal(); }, [] {
    HWND d = driver::WaitForDialog("ショートカットの作成");
    driver::Click(d, IDOK);
    // One byte less fits.
    std::string text = driver::ItemText(d, IDC_PROGRAM_GROUP);
    // Dropping the first byte gives 193 bytes, which reaches 260 exactly and is accepted, so the
    // second OK closes the dialog.
    driver::SetItemText(d, IDC_PROGRAM_GROUP, text.substr(1));
    driver::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Exactly one prompt: the first press is refused and the second is accepted without another.
  EXPECT_EQ(user.prompts().size(), 1u);
}
}  // namespace
