// A whole installation through the real main dialog from a two-disc set: the copy with its disc swap, the
// phase-1 controls and progress, finishing, the exit button; and a cancel during the copy that rolls back.
#include <windows.h>

#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "config/journal_file.h"
#include "copy/copy_journal.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

const char kVender[] = "CopyMaker";
const char kApp[] = "CopyGame";
const char kAppW[] = "コピーテスト";
// The installer's request for the data disc; every test answers it through user_, some more than
// once.
const char kDiscRequest[] = "ＣＤ－ＲＯＭドライブにデータディスクを挿入してください";

using fixture::Bytes;

// D: holds the game disc; disc2_ is a folder outside the drives that plays the data disc until
// swapDiscs moves it into D:. inst.inf puts a.dat on the game disc, data\b.dat, data\c.dat and
// d.dat on the data disc, declares 60 KB for the data disc, and names an uninstaller and a
// CopyToWinDir file.
class InstallationTest : public testing::Test {
 protected:
  void SetUp() override {
    disc1_ = fixture::DriveFolder('d');
    disc2_ = fixture::PrefixDosPath() + "\\drives\\disc2";
    fixture::FreshFolder(disc1_);
    fixture::FreshFolder(disc2_);
    fixture::MakeFolders(disc2_ + "\\data");
    // With a.dat's 40 KB on the game disc and the declared 60 KB, the progress total is 100 KB,
    // which is why the bar reads 40 at the swap.
    fixture::WriteInstInf(disc1_, std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp +
                                      "\";\nAppNameW = \"" + kAppW +
                                      "\";\nInstType = {\"Full\"};\n"
                                      "Full = {\"a.dat\", \"data\\b.dat\", \"data\\c.dat\", \"d.dat\"};\n"
                                      "GameDiscID = \"GAME-1\";\nDataDiscID = \"DATA-2\";\nDataDiscSize = {\"60\"};\n"
                                      "MenuItem = {\"Play\"};\nPlay = {\"a.dat\", \"遊ぶ\"};\n"
                                      "Uninstaller = \"uninst.exe\";\nCopyToWinDir = \"wincopy.ini\";\n");
    // disc.id tells which disc sits in the drive, matching GameDiscID "GAME-1" or DataDiscID
    // "DATA-2".
    fixture::WriteBytes(disc1_ + "\\disc.id", "GAME-1");
    fixture::WriteBytes(disc1_ + "\\a.dat", a_);
    fixture::WriteBytes(disc1_ + "\\wincopy.ini", "[copied]\r\n");
    fixture::WriteBytes(disc2_ + "\\disc.id", "DATA-2");
    // Copied from the disc in the drive when the copy has ended: the data disc after the swap.
    fixture::WriteBytes(disc2_ + "\\wincopy.ini", "[disc2]\r\n");
    fixture::WriteBytes(disc2_ + "\\data\\b.dat", b_);
    fixture::WriteBytes(disc2_ + "\\data\\c.dat", c_);
    fixture::WriteBytes(disc2_ + "\\d.dat", d_);
    // A folder left over from an earlier run would change which folders count as made by this run.
    fixture::RemoveTree("C:\\Target");
    // Not registered, so the run is a first installation with a destination to type.
    fixture::SetRegistered(kVender, kApp, "");
    windowsCopy_ = windowsFolder() + "\\wincopy.ini";
    // Removed, so each test sees only what its own run copies into the Windows folder.
    DeleteFileA(windowsCopy_.c_str());
  }
  void TearDown() override {
    // Put the game disc back where it was for the next test.
    if (!fixture::Exists(disc1_ + "\\inst.inf")) {
      MoveFileA(disc1_.c_str(), (disc2_ + "_").c_str());
      MoveFileA((disc1_ + "_first").c_str(), disc1_.c_str());
      fixture::RemoveTree(disc2_ + "_");
    }
    fixture::RemoveTree(disc2_);
    fixture::RemoveTree("C:\\Target");
    fixture::SetRegistered(kVender, kApp, "");
    DeleteFileA(windowsCopy_.c_str());
  }
  static std::string windowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
  }
  // Takes the game disc out of D: and puts the data disc in.
  void swapDiscs() {
    // The game disc is renamed aside, not removed, so TearDown can put it back into D:.
    ASSERT_TRUE(MoveFileA(disc1_.c_str(), (disc1_ + "_first").c_str()));
    ASSERT_TRUE(MoveFileA(disc2_.c_str(), disc1_.c_str()));
  }
  // Waits for the main dialog, starts the installation into folder and confirms the shortcut dialog.
  HWND start(const std::string &folder) {
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    // Null when the dialog never shows; callers then end their script.
    if (!d) return nullptr;
    // Registered before the click: the confirmation, then the question to create the folder, which
    // does not exist yet.
    user_.expect("インストールを開始します。よろしいですか？", IDYES);
    user_.expect("は存在しません。作成しますか？", IDYES);
    driver::SetItemText(d, IDC_INSTDIR, folder);
    // Posted, so the script thread goes on to wait for the shortcut dialog instead of waiting for
    // the click to be handled.
    driver::PostClick(d, IDC_INST_START);
    HWND shortcuts = driver::WaitForDialog("ショートカットの作成");
    if (shortcuts) driver::Click(shortcuts, IDOK);
    return d;
  }

  std::string disc1_, disc2_, windowsCopy_;
  // Sizes of 40 KB, just over 64 KB, 3000 bytes and a single byte, each with its own pattern.
  const std::string a_ = Bytes(40 * 1024, 'a');
  const std::string b_ = Bytes(64 * 1024 + 100, 'b');
  const std::string c_ = Bytes(3000, 'c');
  const std::string d_ = Bytes(1, 'd');
  // Answers the installer's message boxes in the order they are expected and records each prompt.
  Responder user_;
  CInstDlg dialog_;
};

// The expected look of one dialog item at one moment.
struct ControlState {
  int id;
  bool visible, enabled;
};

// Each mismatch names the moment (when) and the control's id.
void ExpectStates(HWND d, const std::vector<ControlState> &states, const char *when) {
  for (const ControlState &s : states) {
    EXPECT_EQ(IsWindowVisible(GetDlgItem(d, s.id)) != FALSE, s.visible) << when << ": " << s.id;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, s.id)) != FALSE, s.enabled) << when << ": " << s.id;
  }
}

TEST_F(InstallationTest, TwoDiscsCopiedRegisteredAndExited) {
  // Its path is the first argument of the run; the test checks that the program was started at the
  // end.
  fixture::StartedProgram returned;
  int phaseAtSwap = -1, barAtSwap = -1;
  std::string textAtSwap;
  // Runs while the disc request is up, the copy stopped at the disc boundary: phase, bar and text
  // are read at that moment, before the swap.
  user_.expect(kDiscRequest, IDOK, [&](const Prompt &p) {
    HWND d = dialog_.hwnd();
    phaseAtSwap = dialog_.phase;
    barAtSwap = static_cast<int>(SendMessageA(GetDlgItem(d, IDC_PROGRESS), PBM_GETPOS, 0, 0));
    textAtSwap = driver::WindowText(GetDlgItem(d, IDC_PROGRESS_TEXT));
    EXPECT_EQ(p.caption, "ディスク入れ替え");
    // During the copy the settings are shown but disabled, the type combo is hidden, and of the
    // two buttons only cancel is enabled.
    ExpectStates(d,
                 {{IDC_DEST_GROUP, true, true}, {IDC_DRIVECOMBO, true, false}, {IDC_INSTDIR, true, false},
                  {IDC_BROWSE, true, false}, {IDC_TYPECOMBO, false, false}, {IDC_NEEDCAP, true, true},
                  {IDC_FREECAP, true, true}, {IDC_PROGRESS, true, true}, {IDC_PROGRESS_TEXT, true, true},
                  {IDC_FINISH_TEXT, false, true}, {IDC_PICTURE, true, true}, {IDC_INST_START, true, false},
                  {IDC_INST_CANCEL, true, true}},
                 "copying");
    // Swapped before the OK is answered, so the installer finds the data disc when it looks again.
    swapDiscs();
  });
  user_.expect("インストールが完了しました。", IDOK);
  // The return program first, then the source drive "D:\".
  INT_PTR result = fixture::RunInstaller(dialog_, {returned.path(), "D:\\"}, [&] {
    HWND d = start("C:\\Target\\Game");
    if (!d) return;
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemText(d, IDC_INST_START) == "終了" && driver::IsItemEnabled(d, IDC_INST_START); },
        30000));
    // Once done, the whole settings area is hidden, the finish text shows, and only the exit
    // button is enabled.
    ExpectStates(d,
                 {{IDC_DEST_GROUP, false, true}, {IDC_DRIVE_LABEL, false, true}, {IDC_FOLDER_LABEL, false, true},
                  {IDC_DRIVECOMBO, false, false}, {IDC_INSTDIR, false, false}, {IDC_BROWSE, false, false},
                  {IDC_TYPE_GROUP, false, true}, {IDC_TYPECOMBO, false, false}, {IDC_TYPEDESC, false, true},
                  {IDC_NEEDCAP_LABEL, false, true}, {IDC_FREECAP_LABEL, false, true}, {IDC_NEEDCAP, false, true},
                  {IDC_FREECAP, false, true}, {IDC_PROGRESS, false, true}, {IDC_PROGRESS_TEXT, false, true},
                  {IDC_FINISH_TEXT, true, true}, {IDC_PICTURE, true, true}, {IDC_INST_START, true, true},
                  {IDC_INST_CANCEL, true, false}},
                 "done");
    EXPECT_EQ(SendMessageA(driver::Item(d, IDC_PROGRESS), PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(dialog_.phase, PHASE_DONE);
    // Esc does nothing while the cancel button is disabled.
    driver::PressEscape(d);
    Sleep(300);
    EXPECT_TRUE(IsWindow(d));
    driver::Click(d, IDC_INST_START);
  }, 30000);
  EXPECT_EQ(result, IDOK);
  user_.verifyAllAnswered();

  EXPECT_EQ(phaseAtSwap, PHASE_COPYING);
  // a.dat (40 KB) of a total of 100 KB (40 KB on the game disc and 60 KB declared for the data disc).
  EXPECT_EQ(barAtSwap, 40);
  // rfind with position 0 checks that the text begins with this prefix; the remaining time after
  // it varies.
  EXPECT_EQ(textAtSwap.rfind("コピー中...40.0%\n残り時間: 約", 0), 0u) << Utf8FromCp932(textAtSwap);

  EXPECT_EQ(fixture::ReadBytes("C:\\Target\\Game\\a.dat"), a_);
  EXPECT_EQ(fixture::ReadBytes("C:\\Target\\Game\\data\\b.dat"), b_);
  EXPECT_EQ(fixture::ReadBytes("C:\\Target\\Game\\data\\c.dat"), c_);
  EXPECT_EQ(fixture::ReadBytes("C:\\Target\\Game\\d.dat"), d_);
  // Typed without the final backslash, recorded with it.
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "C:\\Target\\Game\\");
  // The data disc is in the drive at completion, so its "[disc2]" is copied, not the game disc's
  // "[copied]".
  EXPECT_EQ(fixture::ReadBytes(windowsCopy_), "[disc2]\r\n") << "CopyToWinDir follows the copy";
  ASSERT_TRUE(returned.WaitForLines(1));
  // The started program wrote its own path, the same one the test passed.
  EXPECT_EQ(returned.MarkerLines()[0], returned.path());
  EXPECT_EQ(dialog_.mutex, nullptr) << "the exit closes the mutex";
}

// The parameter is true for Esc, false for the cancel button.
class CancelDuringCopyTest : public InstallationTest, public testing::WithParamInterface<bool> {};

// The cancel button, or Esc, pressed while the data disc is being read.
TEST_P(CancelDuringCopyTest, RollsBackAndEnds) {
  const bool byEscape = GetParam();
  fixture::StartedProgram returned;
  HWND owner = nullptr;
  // The discs are swapped first, so the copy goes on into the data disc; the cancel is then sent
  // while the copy reads it.
  user_.expect(kDiscRequest, IDOK, [&](const Prompt &) {
    swapDiscs();
    if (byEscape) {
      driver::PressEscape(dialog_.hwnd());
    } else {
      // Posted, since the disc request is still up when this runs.
      driver::PostClick(dialog_.hwnd(), IDC_INST_CANCEL);
    }
  });
  user_.expect("インストールを中止します。よろしいですか？", IDYES);
  bool mutexClosed = false;
  user_.expect("インストールが中断されました。終了します", IDOK, [&](const Prompt &p) {
    // Owner and mutex are read while the closing message is shown.
    owner = p.owner;
    mutexClosed = dialog_.mutex == nullptr;
  });
  fixture::MakeFolders("C:\\Target");  // there before: only the folder the run makes below it goes
  INT_PTR result = fixture::RunInstaller(dialog_, {returned.path(), "D:\\"}, [&] { start("C:\\Target\\Cancel"); },
                                         30000);
  EXPECT_EQ(result, IDCANCEL);
  user_.verifyAllAnswered();
  std::vector<Prompt> prompts = user_.prompts();
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back().caption, "終了");
  EXPECT_EQ(prompts.back().flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_NE(owner, nullptr) << "owned by the main dialog";
  EXPECT_TRUE(mutexClosed) << "the confirmed cancel closes the mutex before the closing message";

  EXPECT_FALSE(fixture::Exists("C:\\Target\\Cancel\\a.dat"));
  EXPECT_FALSE(fixture::Exists("C:\\Target\\Cancel\\data")) << "emptied folders are removed";
  EXPECT_FALSE(fixture::Exists("C:\\Target\\Cancel\\d.dat"));
  EXPECT_FALSE(fixture::Exists("C:\\Target\\Cancel")) << "the destination folder the run made goes when empty";
  EXPECT_TRUE(fixture::IsFolder("C:\\Target")) << "the folder that was there stays";
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "") << "nothing registered";
  EXPECT_FALSE(fixture::Exists(windowsCopy_)) << "only a completed installation copies into the Windows folder";
  EXPECT_TRUE(returned.WaitForLines(1)) << "the cancel starts the return program";
  // The rollback leaves the settings unprepared.
  EXPECT_FALSE(dialog_.settings.prepared);
}

INSTANTIATE_TEST_SUITE_P(ButtonOrEscape, CancelDuringCopyTest, testing::Bool());

TEST_F(InstallationTest, ARollbackThatLeavesAFileSaysWhichBeforeTheClosingMessage) {
  HANDLE held = INVALID_HANDLE_VALUE;
  // Someone opens the copied game file while the data disc is asked for, which then never comes.
  user_.expect(kDiscRequest, IDOK, [&](const Prompt &) {
    // Shared for reading only: the rollback cannot delete a.dat while this handle is open.
    held = CreateFileA("C:\\Target\\Game\\a.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  });
  // The second request is cancelled: the data disc never comes, and the run rolls back.
  user_.expect(kDiscRequest, IDCANCEL);
  user_.expect("インストール前のファイルを元に戻せなかったものがあります。", IDOK);
  user_.expect("インストールが中断されました。終了します", IDOK);
  // No marker is checked here, so the first argument is just "x".
  INT_PTR result = fixture::RunInstaller(dialog_, {"x", "D:\\"}, [&] { start("C:\\Target\\Game"); }, 30000);
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CloseHandle(held);
  user_.verifyAllAnswered();
  std::vector<Prompt> prompts = user_.prompts();
  // Confirmation, create-folder question, two disc requests, the report and the closing message:
  // the report is the fifth, index 4.
  ASSERT_EQ(prompts.size(), 6u);
  const Prompt &report = prompts[4];
  EXPECT_EQ(report.caption, "ファイルを元に戻せませんでした");
  EXPECT_EQ(report.flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_NE(report.text.find("ファイル名：\"C:\\Target\\Game\\a.dat\""), std::string::npos) << report.text;
  // The next start finishes the rollback from the journal the run kept.
  const std::string journal = JournalPathFor(kVender, kApp);
  EXPECT_TRUE(JournalShowsUnfinishedRun(journal));
  CopyJournal next;
  ASSERT_TRUE(next.load(journal));
  // With the handle closed, the undo succeeds and removes all of C:\Target, which SetUp had
  // removed, so the run made it.
  EXPECT_TRUE(next.undo());
  EXPECT_FALSE(fixture::Exists("C:\\Target"));
  EXPECT_FALSE(fixture::Exists(journal));
}

// A cancel confirmed during the copy holds the single-instance mutex until its rollback is over and
// reported: a second installer started meanwhile would undo the same journal alongside this one.
TEST_F(InstallationTest, AConfirmedCancelHoldsTheMutexUntilTheRollbackIsOver) {
  HANDLE held = INVALID_HANDLE_VALUE;
  fixture::StartedProgram returned;
  user_.expect(kDiscRequest, IDOK, [&](const Prompt &) {
    // Someone opens the copied game file: the rollback cannot delete it, and says so.
    held = CreateFileA("C:\\Target\\Game\\a.dat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Swapped before the cancel, so the cancel arrives while the data disc is being read.
    swapDiscs();
    driver::PostClick(dialog_.hwnd(), IDC_INST_CANCEL);
  });
  user_.expect("インストールを中止します。よろしいですか？", IDYES);
  bool heldWhileReported = false;
  user_.expect("インストール前のファイルを元に戻せなかったものがあります。", IDOK,
               [&](const Prompt &) { heldWhileReported = dialog_.mutex != nullptr; });
  bool closedAtTheEnd = false;
  user_.expect("インストールが中断されました。終了します", IDOK,
               [&](const Prompt &) { closedAtTheEnd = dialog_.mutex == nullptr; });
  INT_PTR result = fixture::RunInstaller(dialog_, {returned.path(), "D:\\"}, [&] { start("C:\\Target\\Game"); },
                                         30000);
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Closed only after the run, so the rollback's deletion of a.dat kept failing throughout.
  CloseHandle(held);
  user_.verifyAllAnswered();
  EXPECT_TRUE(heldWhileReported) << "the mutex is held through the rollback";
  EXPECT_TRUE(closedAtTheEnd) << "and closed before the closing message, as the cancel button closes it";
  EXPECT_TRUE(returned.WaitForLines(1)) << "the cancel starts the return program";
  CopyJournal next;  // what the rollback left, put back as the next start would
  ASSERT_TRUE(next.load(JournalPathFor(kVender, kApp)));
  EXPECT_TRUE(next.undo());
  EXPECT_FALSE(fixture::Exists("C:\\Target"));
}

TEST_F(InstallationTest, AFullDiskEndsWithTheErrorMessageAndRollsBack) {
  // T: holds 1 MB; the game disc's big file does not fit.
  fixture::WriteInstInf(disc1_, std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp +
                                    "\";\nAppNameW = \"" + kAppW +
                                    "\";\nInstType = {\"Full\"};\nFull = {\"a.dat\", \"big\\big.dat\"};\n");
  fixture::MakeFolders(disc1_ + "\\big");
  // 2 MB against the 1 MB of T:.
  fixture::WriteBytes(disc1_ + "\\big\\big.dat", Bytes(2 * 1024 * 1024, 'g'));
  // Yes to the space warning, so the copy starts and fails on writing.
  user_.expect("選択されたドライブは、インストールに必要な容量が足りない可能性があります。", IDYES);
  // Cancelled at the write failure, which leads to the error message and the rollback.
  user_.expect("ファイルの書き込みに失敗しました。", IDCANCEL);
  user_.expect("インストール中にエラーが発生しました。終了します", IDOK);
  INT_PTR result = fixture::RunInstaller(dialog_, {"x", "D:\\"}, [&] { start("T:\\Game"); }, 30000);
  EXPECT_EQ(result, IDCANCEL);
  user_.verifyAllAnswered();
  std::vector<Prompt> prompts = user_.prompts();
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back().text, "インストール中にエラーが発生しました。終了します");
  EXPECT_EQ(prompts.back().caption, "終了");
  EXPECT_EQ(prompts.back().flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_FALSE(fixture::Exists("T:\\Game\\a.dat"));
  EXPECT_FALSE(fixture::Exists("T:\\Game\\big"));
  // Every file and folder the run made on T: goes again.
  EXPECT_FALSE(fixture::Exists("T:\\Game")) << "made by the run, empty again";
}

TEST_F(InstallationTest, AdditionalInstallationSkipsTheShortcutDialog) {
  fixture::WriteInstInf(disc1_, std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp +
                                    "\";\nAppNameW = \"" + kAppW +
                                    "\";\nInstType = {\"Add\"};\nAdd = {\"a.dat\"};\nAdditiveInstall = \"enable\";\n");
  fixture::MakeFolders("C:\\Target\\Installed");
  fixture::SetRegistered(kVender, kApp, "C:\\Target\\Installed\\");
  // No create-folder question here: the registered folder already exists.
  user_.expect("インストールを開始します。よろしいですか？", IDYES);
  user_.expect("追加インストールが完了しました。", IDOK);
  INT_PTR result = fixture::RunInstaller(dialog_, {"x", "D:\\"}, [&] {
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    if (!d) return;
    // The destination is fixed: the start button is the only way on.
    driver::PostClick(d, IDC_INST_START);
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemText(d, IDC_INST_START) == "終了" && driver::IsItemEnabled(d, IDC_INST_START); },
        30000));
    driver::Click(d, IDC_INST_START);
  }, 30000);
  EXPECT_EQ(result, IDOK);
  user_.verifyAllAnswered();
  EXPECT_EQ(user_.prompts().size(), 2u) << "no folder question, no shortcut dialog";
  EXPECT_EQ(fixture::ReadBytes("C:\\Target\\Installed\\a.dat"), a_);
  // An additional installation makes no desktop shortcut.
  EXPECT_FALSE(dialog_.desktopShortcut);
  // The program group is still set, to the vender and AppNameW, though no shortcut dialog was
  // shown.
  EXPECT_EQ(dialog_.programGroup, std::string(kVender) + "\\" + kAppW);
}

}  // namespace
