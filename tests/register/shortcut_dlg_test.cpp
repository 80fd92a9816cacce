// The shortcut dialog on the NT family, driven as a user would drive it.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/name_reserve.h"
#include "gtest/gtest.h"
#include "tests/register/link_reader.h"
#include "tests/register/register_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"
#include "ui/shortcut_dlg.h"
#include "ui/shortcut_ids.h"

namespace {
// The caption by which each script waits for the dialog window.
const char kCaption[] = "ショートカットの作成";
// The whole text a too-long refusal must carry; the prompt's text is compared with it byte for
// byte.
const char kTooLong[] =
    "入力されたプログラムグループが長すぎるため、ショートカットを作成できません。プログラムグループを変更してください。";
// The refusal text for a group that uninst.inf cannot record. It lists the refused characters,
// including the words for tab and line break.
const char kUnfitCharacters[] =
    "入力されたプログラムグループに使用できない文字が含まれています。以下の文字はプログラムグループには使用できません\n"
    "\t; , = { } # \" タブ 改行";

// Runs DoModal through RunModal while the script waits for the dialog by its caption. When no
// dialog appears, the script is skipped and the result is whatever DoModal returned.
INT_PTR runDriven(CShortcutDlg &dlg, const std::function<void(HWND)> &script) {
  return driver::RunModal([&] { return dlg.DoModal(); }, [&] {
    HWND d = driver::WaitForDialog(kCaption);
    if (d != nullptr) script(d);
  });
}

// Joins piece with itself times times; zero or a negative count gives an empty string.
std::string repeat(const std::string &piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The byte length of a shell folder's path, which is 0 when the shell has none.
int programsLength(int csidl) { return static_cast<int>(ShellFolder(csidl).size()); }

// On the NT family the dialog opens with All users selected and the whole scope choice visible.
// Pressing OK at once returns the starting values with no prompt.
TEST(ShortcutDialog, OpensWithTheGroupTheDesktopBoxCheckedAndAllUsersSelected) {
  Responder user;
  CShortcutDlg dlg;
  dlg.programGroup = "Velk\\ヴェルクの冒険";
  dlg.nameReserve = 14;
  INT_PTR result = runDriven(dlg, [](HWND d) {
    EXPECT_EQ(driver::ItemText(d, IDC_PROGRAM_GROUP), "Velk\\ヴェルクの冒険");
    EXPECT_EQ(driver::CheckState(d, IDC_DESKTOP_CHECK), BST_CHECKED);
    EXPECT_EQ(driver::CheckState(d, IDC_ALL_USERS), BST_CHECKED);
    EXPECT_EQ(driver::CheckState(d, IDC_CURRENT_USER), BST_UNCHECKED);
    for (int id : {IDC_SCOPE_FRAME, IDC_ALL_USERS, IDC_CURRENT_USER}) EXPECT_TRUE(driver::IsItemVisible(d, id)) << id;
    EXPECT_EQ(driver::ItemText(d, IDC_SCOPE_FRAME), "上記の内容を");
    driver::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetProgramGroup(), "Velk\\ヴェルクの冒険");
  EXPECT_TRUE(dlg.GetDesktopShortcut());
  EXPECT_TRUE(dlg.GetAllUsers());
  EXPECT_TRUE(user.prompts().empty());
}

// The desktop box opens checked, so one click clears it. Clicking Current user clears All users.
// Enter acts as OK, and each choice is returned as changed.
TEST(ShortcutDialog, ReturnsWhatTheUserChose) {
  Responder user;
  CShortcutDlg dlg;
  dlg.programGroup = "Velk\\ヴェルクの冒険";
  INT_PTR result = runDriven(dlg, [](HWND d) {
    driver::SetItemText(d, IDC_PROGRAM_GROUP, "ゲーム\\冒険");
    driver::Click(d, IDC_DESKTOP_CHECK);
    driver::Click(d, IDC_CURRENT_USER);
    EXPECT_EQ(driver::CheckState(d, IDC_ALL_USERS), BST_UNCHECKED);
    driver::PressEnter(d);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetProgramGroup(), "ゲーム\\冒険");
  EXPECT_FALSE(dlg.GetDesktopShortcut());
  EXPECT_FALSE(dlg.GetAllUsers());
}

// An emptied box passes both checks, and the group comes back as an empty string.
TEST(ShortcutDialog, EmptyGroupIsAccepted) {
  Responder user;
  CShortcutDlg dlg;
  dlg.programGroup = "Velk";
  EXPECT_EQ(runDriven(dlg, [](HWND d) {
              driver::SetItemText(d, IDC_PROGRAM_GROUP, "");
              driver::Click(d, IDOK);
            }),
            IDOK);
  EXPECT_EQ(dlg.GetProgramGroup(), "");
}

// Each of the three ways out returns IDCANCEL even after the box was edited, and shows no prompt.
// Every case gets its own responder and dialog.
TEST(ShortcutDialog, CancelButtonEscAndCloseBoxStartNothing) {
  struct Case {
    const char *name;
    std::function<void(HWND)> press;
  } cases[] = {
      {"cancel button", [](HWND d) { driver::Click(d, IDCANCEL); }},
      {"Esc", [](HWND d) { driver::PressEscape(d); }},
      {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Responder user;
    CShortcutDlg dlg;
    dlg.programGroup = "Velk";
    EXPECT_EQ(runDriven(dlg, [&](HWND d) {
                driver::SetItemText(d, IDC_PROGRAM_GROUP, "Other");
                c.press(d);
              }),
              IDCANCEL);
    EXPECT_TRUE(user.prompts().empty());
  }
}

// Programs folder + separator + group + separator + reserve + terminator may reach 260 bytes and no more;
// a double-byte character counts 2.
TEST(ShortcutDialog, GroupLengthRuleCountsBytes) {
  // The common folder is counted because All users is preselected.
  const int programs = programsLength(CSIDL_COMMON_PROGRAMS);
  ASSERT_GT(programs, 0);
  // The reserve is chosen so that a 176-byte group lands exactly on 260: programs + 1 + 176 + 1 +
  // reserve + 1. A 50-byte folder, for example, gives a reserve of 30.
  const int reserve = 260 - programs - 176 - 3;
  ASSERT_GT(reserve, 4);
  // 88 double-byte characters are 176 bytes, the same as 176 single bytes. One more byte of either
  // kind makes 177, which is refused.
  struct Case {
    std::string group;
    bool accepted;
  } cases[] = {
      {repeat("あ", 88), true},
      {repeat("あ", 88) + "x", false},
      {repeat("g", 176), true},
      {repeat("g", 177), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.group.size() << " bytes");
    Responder user;
    // Only refused cases tell the responder to expect the too-long message, answered with OK.
    if (!c.accepted) user.expect(kTooLong, IDOK);
    CShortcutDlg dlg;
    dlg.programGroup = c.group;
    dlg.nameReserve = reserve;
    // Holds the dialog's handle so the prompt's owner can be compared with it afterwards.
    HWND shown = nullptr;
    INT_PTR result = runDriven(dlg, [&](HWND d) {
      shown = d;
      driver::Click(d, IDOK);
      // An accepted group closes the dialog with OK, so nothing is left to drive.
      if (c.accepted) return;
      // Refused: the dialog stays with the text as it was; a second press is refused again.
      EXPECT_TRUE(IsWindow(d));
      EXPECT_EQ(driver::ItemText(d, IDC_PROGRAM_GROUP), c.group);
      // Cancel ends the refused dialog, which is why its result is IDCANCEL.
      driver::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    auto prompts = user.prompts();
    if (c.accepted) {
      EXPECT_TRUE(prompts.empty());
      EXPECT_EQ(dlg.GetProgramGroup(), c.group);
    } else {
      // Exactly one refusal, with its text, its caption, an error icon with a single OK button,
      // and the dialog itself as owner.
      ASSERT_EQ(prompts.size(), 1u);
      EXPECT_EQ(prompts[0].text, kTooLong);
      EXPECT_EQ(prompts[0].caption, "文字数オーバー");
      EXPECT_EQ(prompts[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
      EXPECT_EQ(prompts[0].owner, shown);
    }
  }
}

// The radio buttons decide which programs folder the rule counts. The group is sized to reach 260
// exactly beside the shorter folder. For example, with common 45 and own 60, the group is 260 - 3
// - 24 - 45 = 188. Selecting Current user gives 60 + 188 + 27 = 275, which is refused. Switching
// to All users gives 260, which is accepted, so GetAllUsers is true, equal to !commonLonger.
TEST(ShortcutDialog, RadioButtonsChooseWhichProgramsFolderIsCounted) {
  const int common = programsLength(CSIDL_COMMON_PROGRAMS);
  const int own = programsLength(CSIDL_PROGRAMS);
  ASSERT_GT(common, 0);
  ASSERT_GT(own, 0);
  // Folders of equal length would make both choices measure the same, and the test would prove
  // nothing.
  ASSERT_NE(common, own);
  const bool commonLonger = common > own;
  // A group that fits beside the shorter folder only.
  const int reserve = 24;
  const std::string group(static_cast<size_t>(260 - 3 - reserve - (commonLonger ? own : common)), 'g');
  Responder user;
  user.expect(kTooLong, IDOK);
  CShortcutDlg dlg;
  dlg.programGroup = group;
  dlg.nameReserve = reserve;
  INT_PTR result = runDriven(dlg, [&](HWND d) {
    driver::Click(d, commonLonger ? IDC_ALL_USERS : IDC_CURRENT_USER);
    driver::Click(d, IDOK);
    // Checked inside the script, right after the first press, before the other scope is chosen.
    EXPECT_EQ(user.prompts().size(), 1u);
    driver::Click(d, commonLonger ? IDC_CURRENT_USER : IDC_ALL_USERS);
    driver::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetAllUsers(), !commonLonger);
  EXPECT_EQ(user.prompts().size(), 1u);
}

// With the common programs folder moved aside, the shell reports none, and the rule counts 0 bytes
// for it.
TEST(ShortcutDialog, ProgramsFolderNotFoundCountsNothingForIt) {
  const std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  ASSERT_TRUE(MoveFileA(programs.c_str(), (programs + ".away").c_str()));
  ASSERT_EQ(ShellFolder(CSIDL_COMMON_PROGRAMS), "");
  Responder user;
  CShortcutDlg dlg;
  dlg.programGroup = std::string(234, 'g');  // one separator, the reserve and the terminator make 260
  dlg.nameReserve = 24;
  EXPECT_EQ(runDriven(dlg, [](HWND d) { driver::Click(d, IDOK); }), IDOK);
  // The folder is moved back before the remaining check, so later tests find the shell folder
  // again.
  MoveFileA((programs + ".away").c_str(), programs.c_str());
  EXPECT_TRUE(user.prompts().empty());
}

// The reserve as the start button takes it from inst.inf: at the limit the longest item's shortcut path
// is 259 bytes and every shortcut of the accepted group is made; one byte more is refused.
TEST(ShortcutDialog, AcceptedGroupsGetEveryShortcut) {
  // Three menu items. The longest name, ゲームを始める, is 14 bytes in cp932, so the reserve asserted
  // below is 18: the name plus the four bytes of ".lnk".
  const char kInf[] =
      "VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"ヴェルクの冒険\";\n"
      "MenuItem = \"説明書\", \"ゲームを始める\", \"ReadMe\";\n"
      "説明書 = \"manual.txt\", \"説明書を読みます\";\n"
      "ゲームを始める = \"game.exe\", \"ゲームを始めます\";\n"
      "ReadMe = \"readme.txt\", \"最初に読んでください\";\n";
  const char kInstDir[] = "C:\\Velk\\Game\\";
  const std::string longestItem = "ゲームを始める";
  ScratchFolder source("C:\\shortcut_src");
  InstSettings settings;
  ASSERT_TRUE(LoadInstInf(settings, source.path(), kInf));
  const int reserve = ShortcutNameReserve(settings.inf);
  ASSERT_EQ(reserve, static_cast<int>(longestItem.size()) + 4);
  MakeFolders(kInstDir);
  // Each shortcut target exists as a one-byte file.
  for (const char *target : {"manual.txt", "game.exe", "readme.txt"}) WriteBytes(std::string(kInstDir) + target, "x");
  const std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  ASSERT_FALSE(programs.empty());

  // The four cases are 259 and 260 bytes, each with a single-byte filler and a double-byte filler.
  struct Case {
    size_t longestPath;  // bytes of <Programs>\<group>\<longest item>.lnk
    bool doubleByte;     // the group's filler is made of double-byte characters
  } cases[] = {{259, false}, {260, false}, {259, true}, {260, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.longestPath << (c.doubleByte ? " bytes, double-byte" : " bytes"));
    // longestPath = programs + 1 + group + 1 + name + 4, and name + 4 is the reserve. With a
    // 50-byte folder and a reserve of 18, a 259-byte path needs 259 - 50 - 2 - 18 = 189 group
    // bytes.
    const size_t groupSize = c.longestPath - programs.size() - 2 - static_cast<size_t>(reserve);
    std::string group = "Velk\\";
    while (group.size() + (c.doubleByte ? 2 : 1) <= groupSize) group += c.doubleByte ? "あ" : "g";
    // The filler loop adds double-byte characters only while they fit, so an odd remainder is
    // closed with one "g". For example, 184 bytes after "Velk\\" takes 92 characters, and 185
    // takes the same plus "g".
    if (group.size() < groupSize) group += "g";
    ASSERT_EQ(group.size(), groupSize);
    // A 259-byte path plus its terminator is 260, the largest size accepted.
    const bool fits = c.longestPath <= 259;

    Responder user;
    if (!fits) user.expect(kTooLong, IDOK);
    CShortcutDlg dlg;
    dlg.programGroup = group;
    dlg.nameReserve = reserve;
    EXPECT_EQ(runDriven(dlg, [&](HWND d) {
                driver::Click(d, IDOK);
                if (!fits) driver::Click(d, IDCANCEL);
              }),
              fits ? IDOK : IDCANCEL);
    user.verifyAllAnswered();
    EXPECT_EQ(user.prompts().size(), fits ? 0u : 1u);
    if (!fits) continue;

    // Clears the group left by the previous case, so only the shortcuts made now are counted.
    RemoveTree(programs + "\\Velk");
    EXPECT_TRUE(settings.registerStartMenu(kInstDir, dlg.GetProgramGroup().c_str(), false, dlg.GetAllUsers()));
    ASSERT_EQ(settings.programIcons.size(), 3u);
    size_t longest = 0;
    for (const std::string &icon : settings.programIcons) {
      EXPECT_TRUE(FileExists(icon)) << Utf8FromCp932(icon);
      longest = std::max(longest, icon.size());
    }
    // The longest shortcut actually made has the planned length, tying the dialog's rule to real
    // paths.
    EXPECT_EQ(longest, c.longestPath);
    RemoveTree(programs + "\\Velk");
  }
  RemoveTree("C:\\Velk");
}

// uninst.inf records the group; a group with a byte its format cannot hold is refused with the dialog's
// own message, which names the characters, and the dialog stays open. Second bytes of two-byte characters
// that look like those characters are no such bytes.
TEST(ShortcutDialog, GroupThatUninstInfCannotRecordIsRefused) {
  // Each of ; , = { } # " tab and CR LF is refused, whether it is alone or after a backslash.
  // Spaces, hyphens, parentheses and the Japanese group are accepted.
  struct Case {
    std::string group;
    bool accepted;
  } cases[] = {
      {"Game #2", false},       {"Velk\\Game;2", false}, {"Game,2", false},  {"Game=2", false},
      {"Game{2", false},        {"Game}2", false},         {"Game\"2", false}, {"Game\t2", false}, {"Game\r\n2", false},
      {"Velk\\Game 2", true}, {"ボマ表ソフト", true},      {"Game-2 (体験版)", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.group));
    Responder user;
    if (!c.accepted) user.expect(kUnfitCharacters, IDOK);
    CShortcutDlg dlg;
    dlg.programGroup = "Velk";
    dlg.nameReserve = 14;
    HWND shown = nullptr;
    INT_PTR result = runDriven(dlg, [&](HWND d) {
      shown = d;
      driver::SetItemText(d, IDC_PROGRAM_GROUP, c.group);
      // Confirms that the edit box kept tabs and line breaks, so the refusal comes from the check
      // and not from the box.
      EXPECT_EQ(driver::ItemText(d, IDC_PROGRAM_GROUP), c.group) << "the box holds the text";
      driver::Click(d, IDOK);
      if (c.accepted) return;
      // After a refusal the dialog is still open with the text untouched; Cancel then ends it.
      EXPECT_TRUE(IsWindow(d));
      EXPECT_EQ(driver::ItemText(d, IDC_PROGRAM_GROUP), c.group);
      driver::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    user.verifyAllAnswered();
    auto prompts = user.prompts();
    if (c.accepted) {
      EXPECT_TRUE(prompts.empty());
      EXPECT_EQ(dlg.GetProgramGroup(), c.group);
    } else {
      ASSERT_EQ(prompts.size(), 1u);
      // This refusal has its own caption, unlike the too-long one.
      EXPECT_EQ(prompts[0].caption, "不適切なプログラムグループ名");
      EXPECT_EQ(prompts[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
      EXPECT_EQ(prompts[0].owner, shown);
    }
  }
}
}  // namespace
