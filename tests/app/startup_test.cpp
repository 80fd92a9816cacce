// The start-up of the real main dialog: the decision table on an existing installation, the single
// instance, the command line, the title, picture, default destination and drive list.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/inst_app.h"
#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "config/journal_file.h"
#include "copy/copy_journal.h"
#include "framework/win_app.h"
#include "gtest/gtest.h"
#include "sysinfo/sysinf.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

// The vendor and app names reach inst.inf, the registry registration, the journal's path and the
// default destination. kAppW is quoted in the questions, and the main dialog is found by it
// through MainCaption.
const char kVender[] = "StartupMaker";
const char kApp[] = "StartupGame";
const char kAppW[] = "起動テスト";

// An inst.inf with one install type, Full, listing game.exe and data\main.dat. Extra lines are
// appended after it, so BaseInf("LaunchIfInst = \"1\";\n") is the same file with that key added.
std::string BaseInf(const std::string &extra = "") {
  return std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp + "\";\nAppNameW = \"" + kAppW +
         "\";\nInstType = {\"Full\"};\nFull = {\"game.exe\", \"data\\main.dat\"};\n" + extra;
}

// The folder proposed when nothing is registered: the Program Files path, then
// "\StartupMaker\StartupGame\", always with a closing backslash.
std::string DefaultDestination() {
  return std::string(SysInf::GetProgramFilesPath()) + "\\" + kVender + "\\" + kApp + "\\";
}

// Each test starts with a fresh source folder and an empty registration. Each ends by clearing
// both and C:\Installed, so a registration or installation left by one test cannot steer the
// start-up decisions of the next.
class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture::FreshFolder(source_);
    // An empty registered folder makes a test start on the fresh-installation branch unless it
    // registers a folder itself.
    fixture::SetRegistered(kVender, kApp, "");
  }
  void TearDown() override {
    fixture::SetRegistered(kVender, kApp, "");
    fixture::RemoveTree(source_);
    fixture::RemoveTree("C:\\Installed");
  }
  // The installer's command line: a first argument, then the source folder. The default "x" names
  // no program that any test waits for.
  std::vector<std::string> args(const std::string &first = "x") const { return {first, source_}; }

  // Waits for the main dialog and leaves it through the cancel button.
  static void CancelMainDialog(Responder &user, const std::function<void(HWND)> &look = nullptr) {
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    if (!d) return;
    if (look) look(d);
    user.expect("インストールを中止します。よろしいですか？", IDYES);
    driver::Click(d, IDC_INST_CANCEL);
  }

  const std::string source_ = "C:\\startup_src";
};

// The source folder does not exist, so inst.inf cannot be read. The error box must be owned by the
// main dialog. The first argument, a copy of the marker program, is still started, and its marker
// line is its own path.
TEST_F(StartupTest, MissingInstInfEndsWithM2AndStartsTheReturnProgram) {
  fixture::StartedProgram returned;
  Responder user;
  CInstDlg dlg;
  HWND owner = nullptr;
  user.expect("設定ファイルが読めませんでした。インストールを中断します", IDOK,
              [&](const Prompt &p) { owner = dlg.hwnd() != nullptr && p.owner == dlg.hwnd() ? p.owner : nullptr; });
  EXPECT_EQ(fixture::RunInstaller(dlg, {returned.path(), "C:\\no_such_source\\"}, [] {}), IDCANCEL);
  user.verifyAllAnswered();
  ASSERT_EQ(user.prompts().size(), 1u);
  EXPECT_EQ(user.prompts()[0].caption, "初期化エラー");
  EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_NE(owner, nullptr) << "owned by the main dialog";
  ASSERT_TRUE(returned.WaitForLines(1));
  EXPECT_EQ(returned.MarkerLines()[0], returned.path());
}

// With no arguments the source is the installer's folder, and no return program is kept.
TEST_F(StartupTest, WithoutArgumentsInstInfIsReadFromTheInstallersFolder) {
  // The test program's own folder holds no inst.inf.
  Responder user;
  user.expect("設定ファイルが読めませんでした", IDOK);
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, {}, [] {}), IDCANCEL);
  user.verifyAllAnswered();
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder = self;
  // Cuts the program's name but keeps the last backslash, e.g. "C:\bin\test.exe" becomes
  // "C:\bin\". The installer's sourceFolder is expected in that form.
  folder.erase(folder.rfind('\\') + 1);
  EXPECT_EQ(dlg.sourceFolder, folder);
  EXPECT_TRUE(dlg.returnProgram.empty());
}

// A fresh start shows the default destination and the picture named by Image. The folder, drive
// and browse controls are enabled and the progress text is hidden. The program group is
// vendor\AppNameW.
TEST_F(StartupTest, FreshInstallationShowsTitleDefaultsAndDrives) {
  fixture::WriteInstInf(source_, BaseInf("Image = \"pic.bmp\";\n"));
  fixture::WriteBytes(source_ + "\\pic.bmp", fixture::SmallBitmap());
  Responder user;
  CInstDlg dlg;
  std::vector<std::string> drives;
  bool hasPicture = false;
  std::string folder;
  int driveSelection = CB_ERR;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(), [&] {
              // Everything is read inside the callback, while the dialog still exists; after
              // RunInstaller returns only dlg's members remain.
              CancelMainDialog(user, [&](HWND d) {
                folder = driver::ItemText(d, IDC_INSTDIR);
                drives = driver::ComboItems(d, IDC_DRIVECOMBO);
                driveSelection = driver::ComboSelection(d, IDC_DRIVECOMBO);
                hasPicture = SendMessageA(driver::Item(d, IDC_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
                EXPECT_TRUE(driver::IsItemEnabled(d, IDC_INSTDIR));
                EXPECT_TRUE(driver::IsItemEnabled(d, IDC_DRIVECOMBO));
                EXPECT_TRUE(driver::IsItemEnabled(d, IDC_BROWSE));
                EXPECT_FALSE(driver::IsItemVisible(d, IDC_PROGRESS_TEXT));
              });
            }),
            IDCANCEL);
  user.verifyAllAnswered();
  EXPECT_EQ(folder, DefaultDestination());
  EXPECT_TRUE(hasPicture);
  EXPECT_EQ(dlg.programGroup, std::string(kVender) + "\\" + kAppW);
  EXPECT_EQ(dlg.phase, PHASE_SETUP);
  EXPECT_FALSE(dlg.additive);

  // Only the fixed drives are listed: C:, H: and T: of the test prefix, none of the disc, floppy or network
  // drives; the drive of the folder is selected.
  for (const char *fixed : {"C", "H", "T"}) {
    EXPECT_NE(std::find(drives.begin(), drives.end(), fixed), drives.end()) << fixed;
  }
  for (const char *other : {"D", "E", "F", "G", "N"}) {
    EXPECT_EQ(std::find(drives.begin(), drives.end(), other), drives.end()) << other;
  }
  // Asserted first: a CB_ERR selection (-1) used as an index would read outside drives.
  ASSERT_GE(driveSelection, 0);
  EXPECT_EQ(drives[static_cast<size_t>(driveSelection)], std::string(1, DefaultDestination()[0]));

  // The Program Files drive remembers the default destination, every other its own root.
  char programFilesDrive = static_cast<char>(toupper(DefaultDestination()[0]));
  // driveFolders holds one folder per letter, indexed from 'A'. For example, 'H' expects
  // "H:\StartupMaker\StartupGame\", unless H: is the Program Files drive.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string expected = letter == programFilesDrive
                               ? DefaultDestination()
                               : std::string(1, letter) + ":\\" + kVender + "\\" + kApp + "\\";
    EXPECT_EQ(dlg.driveFolders[letter - 'A'], expected) << letter;
  }
}

// What an installation that died left behind: its journal, the player's game.exe set aside, a half-written
// new one, a folder with a file, and the registered folder.
class InterruptedRun {
 public:
  // Each journal entry is written before the change it records, so the journal on disk covers
  // every change made so far. The && also leaves game.exe in place if its entry could not be
  // written.
  InterruptedRun() {
    fixture::MakeFolders("C:\\Installed");
    fixture::WriteBytes("C:\\Installed\\game.exe", "player's");
    CopyJournal run;
    run.keepOnDisk(path);
    SetAsideFile original;
    // Picks the name the player's game.exe is moved to. The tests below find it as
    // game.exe.instbak.
    EXPECT_TRUE(ChooseSetAside("C:\\Installed\\game.exe", original));
    EXPECT_TRUE(run.fileToSetAside(original) && MoveAside(original));
    EXPECT_TRUE(run.fileToCreate("C:\\Installed\\game.exe"));
    fixture::WriteBytes("C:\\Installed\\game.exe", "half");
    EXPECT_TRUE(run.folderToMake("C:\\Installed\\data"));
    fixture::MakeFolders("C:\\Installed\\data");
    EXPECT_TRUE(run.fileToCreate("C:\\Installed\\data\\main.dat"));
    fixture::WriteBytes("C:\\Installed\\data\\main.dat", "new");
    EXPECT_TRUE(run.keyToChange(HKEY_LOCAL_MACHINE, std::string("SOFTWARE\\") + kVender + "\\" + kApp));
    fixture::SetRegistered(kVender, kApp, "C:\\Installed\\");
  }  // the process dies here: nothing but the journal on disk knows
  // Only the journal is deleted here; C:\Installed is removed by the fixture's TearDown.
  virtual ~InterruptedRun() { DeleteFileA(path.c_str()); }
  InterruptedRun(const InterruptedRun &) = delete;
  InterruptedRun &operator=(const InterruptedRun &) = delete;
  bool journalThere() const { return fixture::Exists(path); }

  // Built from the same vendor and app names as inst.inf, so the installer started by the tests
  // looks for this journal.
  const std::string path = JournalPathFor(kVender, kApp);
};

// Shown after a rollback that brought everything back. In the test after next it is also shown on
// the second start, once the held file is free.
const char kRecovered[] =
    "前回のインストールが完了しないまま終了していたため、コンピューターをインストール前の状態に戻しました。";

TEST_F(StartupTest, AnInterruptedInstallationIsPutBackBeforeTheQuestionsWithOneMessage) {
  fixture::WriteInstInf(source_, BaseInf());
  InterruptedRun left;
  ASSERT_TRUE(left.journalThere());
  Responder user;
  user.expect(kRecovered, IDOK);
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(), [&] { CancelMainDialog(user); }), IDCANCEL);
  user.verifyAllAnswered();
  ASSERT_EQ(user.prompts().size(), 2u) << "the message, then the cancel question; no question about an installation";
  EXPECT_EQ(user.prompts()[0].caption, "前回のインストールの復元");
  EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(fixture::ReadBytes("C:\\Installed\\game.exe"), "player's");
  EXPECT_FALSE(fixture::Exists("C:\\Installed\\game.exe.instbak"));
  EXPECT_FALSE(fixture::Exists("C:\\Installed\\data"));
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "");
  EXPECT_FALSE(left.journalThere());
}

// The held file cannot be removed, so the rollback lists it with where its original waits. The
// installer ends without showing the main dialog and keeps the journal. A second start, after the
// handle is closed, finishes the rollback.
TEST_F(StartupTest, AnInterruptedInstallationThatCannotBePutBackSaysWhereTheOriginalIsAndEnds) {
  fixture::WriteInstInf(source_, BaseInf());
  InterruptedRun left;
  {
    // The half-written game.exe is held open by another program.
    HANDLE held = CreateFileA("C:\\Installed\\game.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Responder user;
    user.expect("次のファイルを元に戻せませんでした。", IDOK);
    CInstDlg dlg;
    EXPECT_EQ(fixture::RunInstaller(dlg, args(), [] {}), IDCANCEL);
    // Closed only after the first run has ended, so all of that run sees the file held; and before
    // the second start, so its rollback can succeed.
    CloseHandle(held);
    user.verifyAllAnswered();
    ASSERT_EQ(user.prompts().size(), 1u);
    const std::string &text = user.prompts()[0].text;
    EXPECT_NE(text.find("ファイル名：\"C:\\Installed\\game.exe\""), std::string::npos) << text;
    EXPECT_NE(text.find("元のファイル：\"C:\\Installed\\game.exe.instbak\""), std::string::npos) << text;
    EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(fixture::ReadBytes("C:\\Installed\\game.exe.instbak"), "player's");
    EXPECT_TRUE(left.journalThere()) << "kept for the next start";
  }
  Responder user;
  user.expect(kRecovered, IDOK);
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(), [&] { CancelMainDialog(user); }), IDCANCEL);
  user.verifyAllAnswered();
  EXPECT_EQ(fixture::ReadBytes("C:\\Installed\\game.exe"), "player's");
  EXPECT_FALSE(left.journalThere());
}

// Q2 appears when a folder is registered. No ends the installer at once with this single prompt.
// Yes proposes the registered folder, spaces and all, as the destination.
TEST_F(StartupTest, RegisteredInstallationAsksQ2) {
  fixture::WriteInstInf(source_, BaseInf());
  fixture::SetRegistered(kVender, kApp, "C:\\Old Place\\");
  const std::string q2 = std::string("このコンピューターには既に「") + kAppW +
                         "」のインストール情報が含まれています。\nインストールを続行しますか？";
  {
    Responder user;
    user.expect(q2, IDNO);
    CInstDlg dlg;
    EXPECT_EQ(fixture::RunInstaller(dlg, args(), [] {}), IDCANCEL);
    user.verifyAllAnswered();
    ASSERT_EQ(user.prompts().size(), 1u);
    EXPECT_EQ(user.prompts()[0].text, q2);
    EXPECT_EQ(user.prompts()[0].caption, "確認");
    EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
  }
  {
    Responder user;
    user.expect(q2, IDYES);
    CInstDlg dlg;
    std::string folder;
    EXPECT_EQ(fixture::RunInstaller(dlg, args(), [&] {
                CancelMainDialog(user, [&](HWND d) { folder = driver::ItemText(d, IDC_INSTDIR); });
              }),
              IDCANCEL);
    user.verifyAllAnswered();
    EXPECT_EQ(folder, "C:\\Old Place\\");
  }
}

// The registered folder is shown as it is, even on D:. D: is not a fixed drive, so the drive list
// is left with no selection (CB_ERR).
TEST_F(StartupTest, RegisteredFolderOnADiscDriveSelectsNoDrive) {
  fixture::WriteInstInf(source_, BaseInf());
  fixture::SetRegistered(kVender, kApp, "D:\\Game\\");
  Responder user;
  user.expect("インストール情報が含まれています", IDYES);
  CInstDlg dlg;
  int selection = 0;
  std::string folder;
  fixture::RunInstaller(dlg, args(), [&] {
    CancelMainDialog(user, [&](HWND d) {
      selection = driver::ComboSelection(d, IDC_DRIVECOMBO);
      folder = driver::ItemText(d, IDC_INSTDIR);
    });
  });
  EXPECT_EQ(folder, "D:\\Game\\");
  EXPECT_EQ(selection, CB_ERR);
}

// The installed game.exe is a copy of the marker program. With LaunchIfInst and a registration,
// nothing is asked: the installed program and the return program (the first argument) are both
// started. Each line is looked up, so no order is assumed.
TEST_F(StartupTest, LaunchIfInstStartsTheInstalledProgram) {
  fixture::StartedProgram started;
  fixture::WriteInstInf(source_, BaseInf("LaunchIfInst = \"1\";\n"));
  fixture::MakeFolders("C:\\Installed");
  started.Copy("C:\\Installed\\game.exe");
  fixture::SetRegistered(kVender, kApp, "C:\\Installed\\");
  Responder user;  // nothing is asked
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(started.path()), [] {}), IDCANCEL);
  EXPECT_TRUE(user.prompts().empty());
  // The installed program and the return program.
  ASSERT_TRUE(started.WaitForLines(2));
  std::vector<std::string> lines = started.MarkerLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\Installed\\game.exe"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), started.path()), lines.end());
}

// Registered, but game.exe is missing, so Q1 is asked. No ends the installer. Yes proposes the
// default destination instead of the registered folder.
TEST_F(StartupTest, LaunchIfInstWithAMissingProgramAsksQ1) {
  fixture::WriteInstInf(source_, BaseInf("LaunchIfInst = \"1\";\n"));
  fixture::SetRegistered(kVender, kApp, "C:\\Installed\\");
  const std::string q1 = std::string("このコンピューターには「") + kAppW +
                         "」のインストール情報が含まれていますが、既にファイルが存在していないか移動されました。\n"
                         "インストールを続行しますか？";
  {
    Responder user;
    user.expect(q1, IDNO);
    CInstDlg dlg;
    EXPECT_EQ(fixture::RunInstaller(dlg, args(), [] {}), IDCANCEL);
    user.verifyAllAnswered();
    ASSERT_EQ(user.prompts().size(), 1u);
    EXPECT_EQ(user.prompts()[0].caption, "確認");
    EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
  }
  {
    Responder user;
    user.expect(q1, IDYES);
    CInstDlg dlg;
    std::string folder;
    fixture::RunInstaller(dlg, args(), [&] {
      CancelMainDialog(user, [&](HWND d) { folder = driver::ItemText(d, IDC_INSTDIR); });
    });
    user.verifyAllAnswered();
    EXPECT_EQ(folder, DefaultDestination()) << "the default destination, not the registered folder";
  }
}

// Without a registration LaunchIfInst asks nothing and starts nothing; the default destination is
// proposed. The Responder expects only the cancel question.
TEST_F(StartupTest, LaunchIfInstWithoutRegistrationHasNoEffect) {
  fixture::WriteInstInf(source_, BaseInf("LaunchIfInst = \"1\";\n"));
  Responder user;
  CInstDlg dlg;
  std::string folder;
  fixture::RunInstaller(dlg, args(), [&] {
    CancelMainDialog(user, [&](HWND d) { folder = driver::ItemText(d, IDC_INSTDIR); });
  });
  user.verifyAllAnswered();
  EXPECT_EQ(folder, DefaultDestination());
}

// An additional installation needs a registered one. Without it, M3 is shown, the installer ends,
// and the return program is still started.
TEST_F(StartupTest, AdditiveWithoutRegistrationEndsWithM3) {
  fixture::StartedProgram returned;
  fixture::WriteInstInf(source_, BaseInf("AdditiveInstall = \"enable\";\n"));
  Responder user;
  user.expect("追加インストールを行おうとしましたが、追加先アプリケーションのインストールを確認できませんでした。OKボタン"
              "を押すと終了します。",
              IDOK);
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(returned.path()), [] {}), IDCANCEL);
  user.verifyAllAnswered();
  ASSERT_EQ(user.prompts().size(), 1u);
  EXPECT_EQ(user.prompts()[0].caption, "追加インストールエラー");
  EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(returned.WaitForLines(1)) << "the return program is started on this way out too";
}

// Only data exists under the registered folder, and AdditiveRequire also lists save, so M4 is
// shown and the installer ends.
TEST_F(StartupTest, AdditiveWithAMissingRequiredFolderEndsWithM4) {
  fixture::WriteInstInf(source_, BaseInf("AdditiveInstall = \"enable\";\nAdditiveRequire = {\"data\", \"save\"};\n"));
  fixture::MakeFolders("C:\\Installed\\data");
  fixture::SetRegistered(kVender, kApp, "C:\\Installed\\");
  Responder user;
  user.expect("追加インストールに必要なファイルがコンピュータに見つかりませんでした。\n先にインストールされているゲームの"
              "バージョンと、ダウンロードしたファイルのバージョンを確認してください。",
              IDOK);
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(), [] {}), IDCANCEL);
  user.verifyAllAnswered();
  ASSERT_EQ(user.prompts().size(), 1u);
  EXPECT_EQ(user.prompts()[0].caption, "追加インストール警告");
  EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// Runs once with a required-folder list whose folders all exist and once with no list. Either way
// the registered folder is fixed: shown, with its three controls disabled.
TEST_F(StartupTest, AdditiveWithEverythingPresentKeepsTheRegisteredFolderFixed) {
  fixture::MakeFolders("C:\\Installed\\data");
  fixture::MakeFolders("C:\\Installed\\save");
  fixture::SetRegistered(kVender, kApp, "C:\\Installed\\");
  for (const char *require : {"AdditiveRequire = {\"data\", \"save\"};\n", ""}) {
    // Rewritten on each pass, so each run reads only that pass's keys.
    fixture::WriteInstInf(source_, BaseInf(std::string("AdditiveInstall = \"enable\";\n") + require));
    Responder user;
    CInstDlg dlg;
    std::string folder;
    bool folderEnabled = true, driveEnabled = true, browseEnabled = true;
    fixture::RunInstaller(dlg, args(), [&] {
      CancelMainDialog(user, [&](HWND d) {
        folder = driver::ItemText(d, IDC_INSTDIR);
        folderEnabled = driver::IsItemEnabled(d, IDC_INSTDIR);
        driveEnabled = driver::IsItemEnabled(d, IDC_DRIVECOMBO);
        browseEnabled = driver::IsItemEnabled(d, IDC_BROWSE);
      });
    });
    user.verifyAllAnswered();
    EXPECT_EQ(folder, "C:\\Installed\\") << require;
    EXPECT_FALSE(folderEnabled);
    EXPECT_FALSE(driveEnabled);
    EXPECT_FALSE(browseEnabled);
    EXPECT_TRUE(dlg.additive);
  }
}

// The value is compared as written: "Enable" is not "enable", so this is an ordinary installation
// with an editable folder.
TEST_F(StartupTest, CapitalisedEnableIsNoAdditionalInstallation) {
  fixture::WriteInstInf(source_, BaseInf("AdditiveInstall = \"Enable\";\n"));
  Responder user;
  CInstDlg dlg;
  bool folderEnabled = false;
  fixture::RunInstaller(dlg, args(), [&] {
    CancelMainDialog(user, [&](HWND d) { folderEnabled = driver::IsItemEnabled(d, IDC_INSTDIR); });
  });
  user.verifyAllAnswered();
  EXPECT_TRUE(folderEnabled);
  EXPECT_FALSE(dlg.additive);
}

TEST_F(StartupTest, SecondInstanceEndsWithoutAWord) {
  fixture::StartedProgram returned;
  fixture::WriteInstInf(source_, BaseInf());
  // Holding this named mutex first makes the installer see another instance running.
  HANDLE other = CreateMutexA(nullptr, FALSE, "velk_inst");
  ASSERT_NE(other, nullptr);
  Responder user;  // any prompt fails the test
  CInstDlg dlg;
  EXPECT_EQ(fixture::RunInstaller(dlg, args(returned.path()), [] {}), IDCANCEL);
  // Released after the run so that later tests' installers are not taken for second instances.
  CloseHandle(other);
  EXPECT_TRUE(user.prompts().empty());
  // Waits 1500 ms for a line that must not come.
  EXPECT_FALSE(returned.WaitForLines(1, 1500)) << "no return program for a second instance";
  EXPECT_TRUE(dlg.returnProgram.empty()) << "ended before the command line was read";
}

// Both names are copies of the marker program, so any start would leave a marker line. Of the two,
// only the RET.EXE argument is kept and started. Either way the source comes from the second
// argument.
TEST_F(StartupTest, CommandLineArguments) {
  fixture::StartedProgram returned;
  fixture::MakeFolders("C:\\ret");
  returned.Copy("C:\\ret\\RET.EXE");
  returned.Copy("C:\\ret\\ret.com");
  // The disc in D: holds inst.inf; the second argument names it whatever the first one is.
  fixture::WriteInstInf(fixture::DriveFolder('d'), BaseInf());
  struct Case {
    std::string first;
    bool startsReturnProgram;
  } cases[] = {{"C:\\ret\\RET.EXE", true}, {"C:\\ret\\ret.com", false}};
  for (const Case &c : cases) {
    Responder user;
    CInstDlg dlg;
    fixture::RunInstaller(dlg, {c.first, "D:\\"}, [&] { CancelMainDialog(user); });
    user.verifyAllAnswered();
    EXPECT_EQ(dlg.sourceFolder, "D:\\") << c.first;
    EXPECT_EQ(dlg.returnProgram, c.startsReturnProgram ? c.first : std::string()) << c.first;
    if (c.startsReturnProgram) {
      ASSERT_TRUE(returned.WaitForLines(1)) << c.first;
      EXPECT_EQ(returned.MarkerLines().back(), c.first);
    } else {
      // The RET.EXE pass already wrote one line, so a second line within 1500 ms would mean
      // ret.com was started.
      EXPECT_FALSE(returned.WaitForLines(2, 1500)) << c.first << " was started";
    }
  }
}

TEST_F(StartupTest, TheApplicationRunsTheMainDialogOnceAndEnds) {
  fixture::WriteInstInf(source_, BaseInf());
  // argv holds a program name, the first argument and the source, so argc is 3.
  static char self[] = "inst.exe";
  static std::string source;
  // Assigned on every run, because a static is initialised only once.
  source = source_;
  static char *argv[] = {self, self, &source[0], nullptr};
  SetAppArgs(3, argv);
  Responder user;
  CInstApp app;
  bool mainWindowWhileRunning = false;
  INT_PTR result = driver::RunModal([&] { return static_cast<INT_PTR>(app.Run(GetModuleHandleA(nullptr))); }, [&] {
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    if (!d) return;
    mainWindowWhileRunning = app.mainWindow() != nullptr;
    user.expect("インストールを中止します。よろしいですか？", IDYES);
    driver::Click(d, IDC_INST_CANCEL);
  });
  // Cleared so these arguments reach no later test.
  SetAppArgs(0, nullptr);
  user.verifyAllAnswered();
  // Run returns 0 once the main dialog has closed. While the dialog is shown the application has
  // it as its main window; afterwards it has none.
  EXPECT_EQ(result, 0) << "InitInstance answers false: the program ends with its dialog";
  EXPECT_TRUE(mainWindowWhileRunning);
  EXPECT_EQ(app.mainWindow(), nullptr);
}

}  // namespace
