// The setup log is off for a whole run: an installation through the real main dialog, from the start button
// to the exit button, writes no setuplog.txt, neither in the current folder nor anywhere it works.
#include <windows.h>

#include <string>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "config/setup_log.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

// Used both for the registration cleared before and after the run and for inst.inf.
const char kVender[] = "QuietMaker";
const char kApp[] = "QuietGame";
const char kAppW[] = "記録なしテスト";

// Runs a full install through the dialog with the current folder on a scratch folder, then checks
// the log flag is off and that no setuplog.txt exists where the run worked.
TEST(SetupLog, AWholeInstallationWritesNoLog) {
  const std::string source = "C:\\quiet_src";
  const std::string current = "C:\\quiet_cwd";
  const std::string target = "C:\\QuietTarget\\Game";
  fixture::FreshFolder(source);
  fixture::FreshFolder(current);
  // Removing the parent makes the target missing, so the folder-creation question at 442 is asked.
  fixture::RemoveTree("C:\\QuietTarget");
  fixture::SetRegistered(kVender, kApp, "");
  fixture::WriteInstInf(source, std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp +
                                    "\";\nAppNameW = \"" + kAppW +
                                    "\";\nInstType = {\"Full\"};\nFull = {\"game.exe\", \"data\\main.dat\"};\n"
                                    "MenuItem = {\"Play\"};\nPlay = {\"game.exe\", \"遊ぶ\"};\n"
                                    "Uninstaller = \"uninst.exe\";\n");
  fixture::WriteBytes(source + "\\game.exe", std::string(3000, 'g'));
  fixture::MakeFolders(source + "\\data");
  fixture::WriteBytes(source + "\\data\\main.dat", std::string(5000, 'm'));
  // The current folder is restored right after the dialog, before any expectation can stop the
  // test.
  char before[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));

  Responder user;
  user.expect("インストールを開始します。よろしいですか？", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  user.expect("インストールが完了しました。", IDOK);
  CInstDlg dialog;
  INT_PTR result = fixture::InstallThroughDialog(dialog, {"x", source}, kAppW, target);
  SetCurrentDirectoryA(before);
  EXPECT_EQ(result, IDOK);
  user.verifyAllAnswered();
  // Proves the copy really ran, so the missing log is not just a run that stopped early.
  ASSERT_EQ(fixture::ReadBytes(target + "\\data\\main.dat"), std::string(5000, 'm')) << "a whole installation ran";

  EXPECT_FALSE(setupLog.enabled);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string ownFolder = self;
  // Cuts the file name to leave the executable's folder.
  ownFolder.erase(ownFolder.rfind('\\'));
  // "C:" plus "\\setuplog.txt" checks the drive root.
  for (const std::string &folder : {current, source, target, ownFolder, std::string("C:")}) {
    EXPECT_FALSE(fixture::Exists(folder + "\\setuplog.txt")) << folder;
  }

  fixture::SetRegistered(kVender, kApp, "");
  fixture::RemoveTree("C:\\QuietTarget");
  fixture::RemoveTree(source);
  fixture::RemoveTree(current);
}

}  // namespace
