// The removal on a whole made-up installation: what is recorded goes, in every place, and what
// the player made stays and is named; a file in use is asked about.
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"
#include "tests/uninst/removal_fixture.h"
#include "uninst/remover.h"
#include "uninst/uninst_app.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Everything recorded, checked in every place it lives.
void expectRecordedItemsGone(const FullInstall &install) {
  // uninst.exe and uninst.inf are in the list: a full run removes its own program and record too.
  for (const char *file : {"hyouji.exe", "uninst.exe", "uninst.inf", "data\\system.dat", "data\\script\\表1.dat",
                           "data\\map\\castle.map", "save\\readme.txt"})
    EXPECT_FALSE(Exists(install.path(file))) << Utf8FromCp932(file);
  // save is not checked, since other tests leave a player's file there.
  for (const char *folder : {"data\\script", "data\\map", "data"}) EXPECT_FALSE(Exists(install.path(folder))) << folder;
  EXPECT_FALSE(Exists(install.group));
  EXPECT_FALSE(Exists(install.desktopLink));
  EXPECT_FALSE(Exists(install.systemFile));
  EXPECT_FALSE(KeyExists(install.uninstallKey));
  EXPECT_FALSE(KeyExists(install.productKey));
  // Programs is recorded as ProgramGroup_Existed and must survive even though everything placed in
  // it is gone.
  EXPECT_TRUE(IsFolder(install.programs));
}

struct Outcome {
  int code;
  std::string closing;
  bool cancelled;
};

// Runs the removal in this process, without the temporary copy or a window. A true silent gives
// the Remover of a /S run. The load check is an EXPECT, so a bad load is reported and the run
// still goes ahead.
Outcome uninstall(const std::string &folder, bool silent) {
  UninstPlan plan;
  EXPECT_EQ(plan.load(folder), PLAN_READY);
  Remover remover(silent);
  Uninstallation work(plan, remover);
  work.runAll();
  return Outcome{work.exitCode(), work.closingText(), work.cancelled()};
}

TEST(Removal, EverythingRecordedGoesWithTheEmptyFoldersAndKeys) {
  FullInstall install;
  const Outcome run = uninstall(install.folder(), false);
  expectRecordedItemsGone(install);
  EXPECT_FALSE(Exists(install.folder()));
  // The group's parent was made by the installation too; the Programs folder existed before.
  EXPECT_FALSE(Exists(install.vendorGroup));
  // vendorKey holds only productKey here, so it is empty once that goes.
  EXPECT_FALSE(KeyExists(install.vendorKey));
  EXPECT_EQ(run.code, UNINST_ALL_REMOVED);
  EXPECT_EQ(run.closing, "「表示テスト」をコンピューターから削除しました。");
}

TEST(Removal, WhatThePlayerMadeStaysAndItsFolderIsNamed) {
  FullInstall install;
  install.file("save\\save01.dat", "the player's game");
  install.file("settings.ini", "the player's settings");
  // Another product of the same maker: its group folder and its key stay.
  MakeFile(install, install.vendorGroup + "\\別のゲーム\\別のゲーム.lnk", "link");
  MakeKey(install, install.vendorKey + "\\Other", "setup_data", "C:\\Other\\");

  const Outcome run = uninstall(install.folder(), false);
  expectRecordedItemsGone(install);
  EXPECT_EQ(ReadBytes(install.path("save\\save01.dat")), "the player's game");
  EXPECT_EQ(ReadBytes(install.path("settings.ini")), "the player's settings");
  EXPECT_TRUE(Exists(install.vendorGroup + "\\別のゲーム\\別のゲーム.lnk"));
  EXPECT_TRUE(ValueExists(install.vendorKey + "\\Other", "setup_data"));
  // Every recorded item went, yet anything left in the folder makes the code
  // UNINST_SOMETHING_LEFT.
  EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
  EXPECT_TRUE(contains(run.closing, "削除されなかったファイルが次のフォルダに残っています")) << Utf8FromCp932(run.closing);
  EXPECT_TRUE(contains(run.closing, "\n" + install.folder())) << Utf8FromCp932(run.closing);
}

// The answer's callback closes the held file while the question is up, so the retry succeeds and
// exactly one question is expected.
TEST(Removal, AFileInUseIsAskedAboutAndRetryAfterItClosesFinishesTheJob) {
  FullInstall install;
  HANDLE held = CreateFileA(install.path("data\\map\\castle.map").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Responder user;
  user.expect("ファイルを削除できません。", IDRETRY, [&](const Prompt &p) {
    EXPECT_TRUE(contains(p.text, "ファイル名：\"" + install.path("data\\map\\castle.map") + "\""));
    EXPECT_EQ(p.flags & MB_TYPEMASK, static_cast<UINT>(MB_RETRYCANCEL));
    CloseHandle(held);  // the game ends
  });
  const Outcome run = uninstall(install.folder(), false);
  user.verifyAllAnswered();
  expectRecordedItemsGone(install);
  EXPECT_EQ(run.code, UNINST_ALL_REMOVED);
}

// The files left, as the uninst.inf that a stopped run keeps lists them.
std::vector<std::string> recordedFiles(const FullInstall &install) {
  // Step paths are absolute, so the install folder and its separator are cut off:
  // "<folder>\\save\\readme.txt" becomes "save\\readme.txt". A plan that does not load gives an
  // empty list.
  UninstPlan plan;
  std::vector<std::string> files;
  if (plan.load(install.folder()) != PLAN_READY) return files;
  for (const UninstStep &s : plan.steps)
    if (s.kind == STEP_FILE) files.push_back(s.path.substr(install.folder().size() + 1));
  return files;
}

// Cancel stops the run at the held file. The shortcuts, the ini and the registry come after files
// in the step order, so none of them is touched.
TEST(Removal, CancelAtAFileInUseLeavesAWorkingRegisteredGameThatCanBeUninstalledAgain) {
  FullInstall install;
  HANDLE held = CreateFileA(install.path("data\\map\\castle.map").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Responder user;
  // The file is still held at the first retry, so the same question comes a second time.
  user.expect("ファイルを削除できません。", IDRETRY);  // still running: asked again
  user.expect("ファイルを削除できません。", IDCANCEL);
  const Outcome run = uninstall(install.folder(), false);
  user.verifyAllAnswered();
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
  // Files before it: gone; the file, the files after it and the whole registration: there.
  EXPECT_FALSE(Exists(install.path("data\\script\\表1.dat")));
  EXPECT_TRUE(Exists(install.path("data\\map\\castle.map")));
  EXPECT_TRUE(Exists(install.path("save\\readme.txt")));
  EXPECT_TRUE(Exists(install.group + "\\表示テスト.lnk"));
  EXPECT_TRUE(Exists(install.desktopLink));
  EXPECT_TRUE(Exists(install.systemFile));
  EXPECT_TRUE(KeyExists(install.uninstallKey));
  EXPECT_TRUE(ValueExists(install.productKey, "setup_data"));
  EXPECT_TRUE(Exists(install.path("uninst.exe")));
  // The rewritten inf keeps the held file and every file after it, in order, and drops those
  // already removed.
  EXPECT_EQ(recordedFiles(install), (std::vector<std::string>{"data\\map\\castle.map", "save\\readme.txt"}));
  // The message says what is there: the game, not "saved games".
  EXPECT_TRUE(contains(run.closing, "アンインストールを中止しました。「表示テスト」はまだコンピューターに残っています。"))
      << Utf8FromCp932(run.closing);
  EXPECT_FALSE(contains(run.closing, "セーブデータ")) << Utf8FromCp932(run.closing);
  EXPECT_TRUE(contains(run.closing, install.path("data\\map\\castle.map")));
  // The registration is named under its full hive name.
  EXPECT_TRUE(contains(run.closing, "HKEY_LOCAL_MACHINE\\" + install.uninstallKey));

  // The game ends; the next run removes the rest.
  CloseHandle(held);
  // The second run is silent and nothing is held, so no question is expected.
  const Outcome again = uninstall(install.folder(), true);
  expectRecordedItemsGone(install);
  EXPECT_FALSE(Exists(install.folder()));
  EXPECT_EQ(again.code, UNINST_ALL_REMOVED);
}

// In a silent run the held file is skipped without asking, and every registration step is left
// while any file remains.
TEST(Removal, SilentlyAFileInUseIsLeftWithoutAQuestionAndTheRegistrationWaitsForIt) {
  FullInstall install;
  HANDLE held = CreateFileA(install.path("hyouji.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Responder user;  // any question fails the test
  const Outcome run = uninstall(install.folder(), true);
  EXPECT_TRUE(user.prompts().empty());
  EXPECT_TRUE(Exists(install.path("hyouji.exe")));
  EXPECT_FALSE(Exists(install.path("data\\system.dat")));
  EXPECT_TRUE(KeyExists(install.uninstallKey));
  EXPECT_TRUE(ValueExists(install.productKey, "setup_data"));
  EXPECT_TRUE(Exists(install.group + "\\表示テスト.lnk"));
  EXPECT_TRUE(Exists(install.path("uninst.exe")));
  // Only the held file is recorded as left. The read-only data\\system.dat was removed despite its
  // attribute.
  EXPECT_EQ(recordedFiles(install), std::vector<std::string>{"hyouji.exe"});
  EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
  EXPECT_TRUE(contains(run.closing, "次の項目は削除できませんでした：\n" + install.path("hyouji.exe")));

  CloseHandle(held);
  const Outcome again = uninstall(install.folder(), true);
  expectRecordedItemsGone(install);
  EXPECT_EQ(again.code, UNINST_ALL_REMOVED);
}

// A desktop link, a read-only file and the uninstall key that are already missing still count as
// removed. The attributes are cleared first so that DeleteFileA can delete the read-only file.
TEST(Removal, ItemsAlreadyGoneAreNoFailure) {
  FullInstall install;
  DeleteFileA(install.desktopLink.c_str());
  SetFileAttributesA(install.path("data\\system.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(install.path("data\\system.dat").c_str());
  DeleteTree(install.uninstallKey);
  const Outcome run = uninstall(install.folder(), true);
  expectRecordedItemsGone(install);
  EXPECT_EQ(run.code, UNINST_ALL_REMOVED);
}

// The uninstaller sits in tools, which DelFolder names. Once it is gone the install folder is
// empty and is removed too. ProgramGroup equals ProgramGroup_Existed, so there is no group of its
// own to remove.
TEST(Removal, AnUninstallerInAFolderOfItsOwnLeavesNoFolderBehind) {
  FakeInstall install("C:\\Nested");
  install.file("game.exe");
  install.file("tools\\uninst.exe");
  install.writeInf(InfText()
                       .add("AppName", {"Nested"})
                       .add("AppNameW", {"入れ子"})
                       .add("DelFile", {"game.exe"})
                       .add("DelFolder", {"tools"})
                       .add("InstallFolder_Existed", {"C:\\"})
                       .add("ProgramGroup", {ShellPath(CSIDL_COMMON_PROGRAMS)})
                       .add("ProgramGroup_Existed", {ShellPath(CSIDL_COMMON_PROGRAMS)})
                       .add("Uninstaller", {"tools\\uninst.exe"})
                       .add("VenderName", {"Velk"}));
  const Outcome run = uninstall(install.folder(), true);
  EXPECT_FALSE(Exists(install.folder()));
  EXPECT_EQ(run.code, UNINST_ALL_REMOVED);
}

// A journal whose last "new" record has no kJournalDone after it means an installer run that
// neither completed nor was undone. Only then does the uninstaller refuse.
TEST(Removal, AnInterruptedInstallationIsLeftForTheInstallerToPutBack) {
  const std::string text =
      "前回のインストールが完了しないまま終了しています。ゲームのディスクからインストーラー（inst.exe）を"
      "もう一度起動すると、コンピューターがインストール前の状態に戻ります。その後でアンインストールしてください。";
  struct Case {
    const char *what;
    bool done;  // the journal ends with the mark of a completed run
    bool silent;
    int code;
  } cases[] = {
      {"interrupted, with messages", false, false, UNINST_NOTHING_DONE},
      {"interrupted, /S", false, true, UNINST_NOTHING_DONE},
      {"completed, /S", true, true, UNINST_ALL_REMOVED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FullInstall install;
    std::vector<JournalRecord> records = {{kJournalHeader, "1"}, {"new", install.path("data\\system.dat")}};
    if (c.done) records.push_back({kJournalDone});
    install.writeJournal(records);
    Responder user;  // any other question or message fails the test
    // Only a refused run with messages shows the warning. The completed case and the silent cases
    // must show nothing.
    if (!c.silent && c.code == UNINST_NOTHING_DONE) user.expect(text, IDOK);
    // The copy's part, run here: it is the one that would ask and remove.
    CloneArgs args;
    args.silent = c.silent;
    args.installFolder = install.folder();
    EXPECT_EQ(CUninstApp::RunClone(args), c.code);
    user.verifyAllAnswered();
    const std::vector<Prompt> prompts = user.prompts();
    if (!c.silent) {
      ASSERT_EQ(prompts.size(), 1u);
      EXPECT_EQ(prompts[0].text, text) << Utf8FromCp932(prompts[0].text);
      EXPECT_EQ(prompts[0].caption, "アンインストールできません");
      // The flags must be exactly these, with no other bits set.
      EXPECT_EQ(prompts[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    } else {
      EXPECT_TRUE(prompts.empty());
    }
    if (c.code == UNINST_NOTHING_DONE) {
      install.expectUntouched();
    } else {
      expectRecordedItemsGone(install);
      EXPECT_FALSE(Exists(install.folder()));
    }
    // The journal stays whether the run was refused or completed.
    EXPECT_TRUE(Exists(install.journal));  // the installer's to put back and to drop
  }
}

TEST(Removal, TheStepsFollowTheOrderFilesShortcutsGroupSystemRegistryThenItsOwnFilesAndFolders) {
  FullInstall install;
  UninstPlan plan;
  ASSERT_EQ(plan.load(install.folder()), PLAN_READY);
  ASSERT_FALSE(plan.steps.empty());
  // The kinds never decrease from step to step, so the order of the kind values is the removal
  // order.
  for (size_t i = 1; i < plan.steps.size(); ++i)
    EXPECT_LE(plan.steps[i - 1].kind, plan.steps[i].kind) << "step " << i << ": " << Utf8FromCp932(plan.steps[i].path);
  EXPECT_EQ(plan.steps.front().path, install.path("hyouji.exe"));
  EXPECT_EQ(plan.steps.back().kind, STEP_INSTALL_FOLDER);
  // No inf entry was set aside as unacceptable.
  EXPECT_TRUE(plan.skipped.empty());
}

}  // namespace
