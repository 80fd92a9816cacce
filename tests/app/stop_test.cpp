// An installation stopped part-way through the real main dialog leaves the machine as it was: over an
// earlier installation (a reinstall or an additional installation) stopped by a cancel in the middle of a
// file, at the disc request or by a full drive, the install folder and the Windows folder are unchanged.
// Also: a cancel confirmed after the last file, a failed read, and the return program started once.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/copy/copy_test_util.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

const char kVender[] = "StopMaker";
const char kApp[] = "StopGame";
const char kAppW[] = "中断テスト";
const char kTarget[] = "T:\\Game";
const char kDiscRequest[] = "ＣＤ－ＲＯＭドライブにデータディスクを挿入してください";
const char kInterrupted[] = "インストールが中断されました。終了します";
const char kFailed[] = "インストール中にエラーが発生しました。終了します";

using fixture::Bytes;

// GetWindowsDirectoryA fills the zeroed buffer, so if the call fails the result is an empty string
// rather than garbage.
std::string WindowsFolder() {
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, MAX_PATH);
  return folder;
}

// A file's bytes, attributes and last-write time.
std::string FileState(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // A missing file gives "<missing>", so a file the run creates or deletes still changes the
  // compared string.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "<missing>";
  // Joining the bytes, the attributes and both halves of the last-write FILETIME means a rewrite
  // with the same content, or a lost read-only flag, still counts as a change.
  return fixture::ReadBytes(path) + " attributes " + std::to_string(data.dwFileAttributes) + " written " +
         std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" + std::to_string(data.ftLastWriteTime.dwLowDateTime);
}

// Names directly in the folder.
std::vector<std::string> FolderNames(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // Whatever entries the "\\*" search reports, dot entries included, appear in both snapshots
  // alike, so they do not disturb the comparison.
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  // A folder that cannot be searched gives an empty list instead of an error.
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  // Sorting makes the comparison independent of the order the search returns names.
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until no process runs the program file name (the return program has run and ended).
bool WaitForNoProcess(const std::string &exeName) {
  // Each poll takes a fresh process snapshot; if the snapshot fails, the poll counts as "still
  // running", so the wait goes on until the 20000 limit. Names are compared without regard to
  // case.
  return driver::WaitUntil([&] {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    bool running = false;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      if (lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0) running = true;
    CloseHandle(snapshot);
    return !running;
  }, 20000);
}

// `types` supplies the InstType line and its file list; `extra` appends optional keys after it.
// Every disc names stopwin.ini as the file copied to the Windows folder, which is what
// windowsCopy_ checks.
std::string InstInf(const std::string &types, const std::string &extra) {
  return std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp + "\";\nAppNameW = \"" + kAppW +
         "\";\nMenuItem = {\"Play\"};\nPlay = {\"a.dat\", \"遊ぶ\"};\nUninstaller = \"uninst.exe\";\n"
         "CopyToWinDir = \"stopwin.ini\";\n" + types + extra;
}

class StopTest : public testing::Test {
 protected:
  // cleanUp runs before each test as well as after it, so leftovers from an aborted earlier run
  // cannot change the prompts a test expects.
  void SetUp() override {
    disc1_ = fixture::DriveFolder('d');
    disc2_ = fixture::PrefixDosPath() + "\\drives\\disc2";
    windowsCopy_ = WindowsFolder() + "\\stopwin.ini";
    cleanUp();
  }
  void TearDown() override {
    // This only fires when disc1_ has no inst.inf and a "_first" sibling exists: the saved disc is
    // moved back into place before cleaning.
    if (!fixture::Exists(disc1_ + "\\inst.inf") && fixture::IsFolder(disc1_ + "_first")) {
      fixture::RemoveTree(disc1_);
      MoveFileA((disc1_ + "_first").c_str(), disc1_.c_str());
    }
    cleanUp();
  }
  void cleanUp() {
    fixture::FreshFolder(disc1_);
    fixture::RemoveTree(disc2_);
    fixture::RemoveTree(kTarget);
    // The registered folder is reset to empty, which is what the fresh tests expect to find at
    // their end.
    fixture::SetRegistered(kVender, kApp, "");
    DeleteFileA(windowsCopy_.c_str());
  }

  // One disc holding every file of version `seed`, with the inf text.
  void oneDisc(const std::string &inf, char seed) {
    // Each file's fill byte is offset from `seed`, so every file differs between versions. For
    // example, data\b.dat is filled with 'b' under seed 'a' and with 'c' under seed 'b'.
    fixture::FreshFolder(disc1_);
    fixture::MakeFolders(disc1_ + "\\data");
    fixture::WriteInstInf(disc1_, inf);
    fixture::WriteBytes(disc1_ + "\\a.dat", Bytes(40 * 1024, seed));
    fixture::WriteBytes(disc1_ + "\\data\\b.dat", Bytes(64 * 1024 + 100, seed + 1));
    fixture::WriteBytes(disc1_ + "\\data\\c.dat", Bytes(3000, seed + 2));
    fixture::WriteBytes(disc1_ + "\\d.dat", Bytes(1, seed + 3));
    fixture::WriteBytes(disc1_ + "\\extra.dat", Bytes(500, seed + 4));
    fixture::WriteBytes(disc1_ + "\\uninst.exe", "u");
    fixture::WriteBytes(disc1_ + "\\stopwin.ini", std::string("[version ") + seed + "]\r\n");
  }
  // The data files move to a second disc, not yet in the drive.
  void twoDiscs() {
    fixture::WriteBytes(disc1_ + "\\disc.id", "GAME-1");
    fixture::MakeFolders(disc2_ + "\\data");
    fixture::WriteBytes(disc2_ + "\\disc.id", "DATA-2");
    for (const char *name : {"data\\b.dat", "data\\c.dat", "d.dat", "extra.dat", "stopwin.ini"}) {
      // A failed ASSERT here only returns from this helper; the message names the file that failed
      // to move.
      ASSERT_TRUE(MoveFileA((disc1_ + "\\" + name).c_str(), (disc2_ + "\\" + name).c_str())) << name;
    }
  }

  // A first, complete installation into T:\Game; then the player's own file and a read-only one.
  void installFirst() {
    // Version a's Full type omits extra.dat, so extra.dat is the one new file in version b.
    oneDisc(InstInf("InstType = {\"Full\"};\nFull = {\"a.dat\", \"data\\b.dat\", \"data\\c.dat\", \"d.dat\", "
                    "\"uninst.exe\"};\n",
                    ""),
            'a');
    Responder user;
    user.expect("インストールを開始します。よろしいですか？", IDYES);
    user.expect("は存在しません。作成しますか？", IDYES);
    user.expect("インストールが完了しました。", IDOK);
    CInstDlg first;
    ASSERT_EQ(fixture::InstallThroughDialog(first, {"x", "D:\\"}, kAppW, kTarget), IDOK);
    user.verifyAllAnswered();
    fixture::MakeFolders(std::string(kTarget) + "\\save");
    fixture::WriteBytes(std::string(kTarget) + "\\save\\slot1.sav", "progress");
    ASSERT_TRUE(SetFileAttributesA((std::string(kTarget) + "\\data\\c.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  }

  // Presses start on the dialog of a second run and confirms what a reinstall asks before the copy.
  void startSecondRun(bool additive) {
    // If the main dialog is not found, nothing is clicked. Additive runs skip the shortcut dialog;
    // reinstall runs confirm it with OK if it appears.
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    if (!d) return;
    driver::PostClick(d, IDC_INST_START);
    if (additive) return;
    HWND shortcuts = driver::WaitForDialog("ショートカットの作成");
    if (shortcuts) driver::Click(shortcuts, IDOK);
  }

  std::string disc1_, disc2_, windowsCopy_;
};

enum class Stop { CancelInAFile, AtTheDiscRequest, FullDrive };
struct StopCase {
  const char *name;
  bool additive;
  Stop stop;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const StopCase &c, std::ostream *out) { *out << c.name; }

class StoppedSecondRun : public StopTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedSecondRun, LeavesTheEarlierInstallationAndTheWindowsFolderAsTheyWere) {
  const StopCase &c = GetParam();
  installFirst();
  // All three snapshots are taken after the first installation and its edits, and each is compared
  // with the state after the stopped run.
  const std::vector<std::string> before = TreeSnapshot(kTarget);
  const std::vector<std::string> windowsBefore = FolderNames(WindowsFolder());
  const std::string winCopyBefore = FileState(windowsCopy_);
  ASSERT_EQ(fixture::ReadBytes(windowsCopy_), "[version a]\r\n");

  // Version b: every file replaced, one new one; the full-drive run adds a file T: cannot hold.
  std::string entries = "\"a.dat\", \"data\\b.dat\", \"data\\c.dat\", \"extra.dat\", \"d.dat\"";
  if (c.stop == Stop::FullDrive) entries = "\"a.dat\", \"data\\b.dat\", \"data\\c.dat\", \"big.dat\", \"d.dat\"";
  std::string extra = c.additive ? "AdditiveInstall = \"enable\";\n" : "";
  if (c.stop == Stop::AtTheDiscRequest) extra += "GameDiscID = \"GAME-1\";\nDataDiscID = \"DATA-2\";\n";
  oneDisc(InstInf("InstType = {\"Second\"};\nSecond = {" + entries + "};\n", extra), 'b');
  if (c.stop == Stop::FullDrive) fixture::WriteBytes(disc1_ + "\\big.dat", Bytes(2 * 1024 * 1024, 'g'));
  if (c.stop == Stop::AtTheDiscRequest) twoDiscs();

  Responder user;
  // Only reinstalls are asked about the existing installation information and the existing folder;
  // additive runs skip both questions.
  if (!c.additive) user.expect("のインストール情報が含まれています。", IDYES);
  user.expect("インストールを開始します。よろしいですか？", IDYES);
  if (!c.additive) user.expect("は既に存在します。", IDYES);
  user.expect("読み取り専用属性のファイルが存在します", IDYES, nullptr, 0);
  std::unique_ptr<ReadSeam> seam;
  const char *closing = kInterrupted;
  switch (c.stop) {
    case Stop::CancelInAFile:
      // a.dat takes reads 1 to 3; the third block of data\b.dat is held.
      seam.reset(new ReadSeam(6, ReadSeam::HOLD));
      // The held read goes on only once the cancel is confirmed, so the stop happens with b.dat
      // half written.
      user.expect("インストールを中止します。よろしいですか？", IDYES, [&](const Prompt &) { seam->release(); });
      break;
    case Stop::AtTheDiscRequest:
      // The data disc is never inserted.
      user.expect(kDiscRequest, IDOK);
      user.expect(kDiscRequest, IDCANCEL);
      break;
    case Stop::FullDrive:
      user.expect("選択されたドライブは、インストールに必要な容量が足りない可能性があります。", IDYES);
      user.expect("ファイルの書き込みに失敗しました。", IDCANCEL);
      // A refused write ends in the failure message instead of the interrupted one.
      closing = kFailed;
      break;
  }
  std::vector<std::string> atTheMessage;
  // The snapshot is taken while the closing message is open, which proves the rollback finished
  // before the message was shown.
  user.expect(closing, IDOK, [&](const Prompt &) { atTheMessage = TreeSnapshot(kTarget); });
  CInstDlg second;
  INT_PTR result = fixture::RunInstaller(second, {"x", "D:\\"}, [&] {
    startSecondRun(c.additive);
    if (c.stop == Stop::CancelInAFile) {
      // The cancel is posted only after the seam reports its read is held, so it arrives in the
      // middle of the file.
      ASSERT_TRUE(seam->waitReached(30000));
      driver::PostClick(second.hwnd(), IDC_INST_CANCEL);
    }
  }, 30000);
  // Every stopped run, whatever the cause, makes the dialog return IDCANCEL.
  EXPECT_EQ(result, IDCANCEL);
  user.verifyAllAnswered();

  EXPECT_EQ(atTheMessage, before) << "rolled back before the closing message";
  EXPECT_EQ(TreeSnapshot(kTarget), before);
  EXPECT_EQ(FileState(windowsCopy_), winCopyBefore);
  EXPECT_EQ(FolderNames(WindowsFolder()), windowsBefore);
  // The registration still points at the first installation's folder, written with a trailing
  // backslash.
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), std::string(kTarget) + "\\");
}

INSTANTIATE_TEST_SUITE_P(
    ReinstallAndAdditional, StoppedSecondRun,
    testing::Values(StopCase{"ReinstallCancelled", false, Stop::CancelInAFile},
                    StopCase{"ReinstallWithoutTheDataDisc", false, Stop::AtTheDiscRequest},
                    StopCase{"ReinstallOnAFullDrive", false, Stop::FullDrive},
                    StopCase{"AdditionalCancelled", true, Stop::CancelInAFile},
                    StopCase{"AdditionalWithoutTheDataDisc", true, Stop::AtTheDiscRequest},
                    StopCase{"AdditionalOnAFullDrive", true, Stop::FullDrive}),
    [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });


// A fresh installation of a.dat (reads 1 to 3) and the one-byte d.dat (read 4, its last).
class FreshStopTest : public StopTest {
 protected:
  void SetUp() override {
    StopTest::SetUp();
    oneDisc(InstInf("InstType = {\"Full\"};\nFull = {\"a.dat\", \"d.dat\"};\n", ""), 'a');
  }
  void start() {
    HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
    if (!d) return;
    // Typing kFresh into the folder field makes the run create a new folder, which TearDown
    // removes.
    driver::SetItemText(d, IDC_INSTDIR, kFresh);
    driver::PostClick(d, IDC_INST_START);
    HWND shortcuts = driver::WaitForDialog("ショートカットの作成");
    if (shortcuts) driver::Click(shortcuts, IDOK);
  }
  void TearDown() override {
    fixture::RemoveTree(kFresh);
    StopTest::TearDown();
  }
  static constexpr const char *kFresh = "T:\\Fresh";
};

TEST_F(FreshStopTest, ACancelConfirmedAfterTheLastFileRollsBackAndTheReturnProgramStartsOnce) {
  fixture::StartedProgram returned;
  // Read 4 is d.dat's only and last read; holding it keeps the copy from finishing until the third
  // cancel is confirmed.
  ReadSeam seam(4, ReadSeam::HOLD);
  Responder user;
  user.expect("インストールを開始します。よろしいですか？", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  // Declined once, then confirmed twice; the last file completes while the last question is open.
  user.expect("インストールを中止します。よろしいですか？", IDNO);
  user.expect("インストールを中止します。よろしいですか？", IDYES);
  user.expect("インストールを中止します。よろしいですか？", IDYES, [&](const Prompt &) { seam.release(); });
  std::vector<std::string> atTheMessage = {"<not shown>"};
  user.expect(kInterrupted, IDOK, [&](const Prompt &) { atTheMessage = TreeSnapshot(kFresh); });
  CInstDlg dialog;
  // The first argument is the started-program marker's path, so the return program's starts can be
  // counted.
  INT_PTR result = fixture::RunInstaller(dialog, {returned.path(), "D:\\"}, [&] {
    start();
    ASSERT_TRUE(seam.waitReached(30000));
    // Start and create-folder make two prompts, so each cancel must raise the count to 2 + asked.
    // The third cancel must reach 5 prompts before the loop ends.
    for (size_t asked = 1; asked <= 3; ++asked) {
      driver::PostClick(dialog.hwnd(), IDC_INST_CANCEL);
      ASSERT_TRUE(driver::WaitUntil([&] { return user.prompts().size() >= 2 + asked; }, 10000));
    }
  }, 30000);
  EXPECT_EQ(result, IDCANCEL);
  user.verifyAllAnswered();
  EXPECT_TRUE(atTheMessage.empty()) << "rolled back before the message";
  EXPECT_FALSE(fixture::Exists(kFresh)) << "the destination folder the run made goes when empty";
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "") << "nothing registered";
  EXPECT_FALSE(fixture::Exists(windowsCopy_));
  ASSERT_TRUE(returned.WaitForLines(1));
  // Waiting for app_marker.exe to exit before counting gives any second start time to write its
  // line.
  ASSERT_TRUE(WaitForNoProcess("app_marker.exe"));
  EXPECT_EQ(returned.MarkerLines().size(), 1u) << "started once, however often the cancel was confirmed";
}

TEST_F(FreshStopTest, AFailedReadEndsInTheErrorMessageAfterTheRollback) {
  // Reads fail from read 2 on, so a.dat's second block fails, and so does every later read.
  ReadSeam seam(2, ReadSeam::FAIL_FROM_THEN_ON);
  Responder user;
  user.expect("インストールを開始します。よろしいですか？", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  user.expect("ファイルの読み込みに失敗しました。", IDCANCEL);
  std::vector<std::string> atTheMessage = {"<not shown>"};
  user.expect(kFailed, IDOK, [&](const Prompt &) { atTheMessage = TreeSnapshot(kFresh); });
  CInstDlg dialog;
  EXPECT_EQ(fixture::RunInstaller(dialog, {"x", "D:\\"}, [&] { start(); }, 30000), IDCANCEL);
  user.verifyAllAnswered();
  std::vector<Prompt> prompts = user.prompts();
  // The four prompts are start, create folder, read error and the closing message; indexes 2 and 3
  // are the ones checked.
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[2].caption, "ファイル読込エラー");
  EXPECT_EQ(prompts[3].caption, "終了");
  EXPECT_EQ(prompts[3].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_TRUE(atTheMessage.empty()) << "rolled back before the message";
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "");
}
}  // namespace
