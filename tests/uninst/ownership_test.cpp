// Only what this installation made goes: a Windows-folder file only with its last counted user, the
// registration only when it names this folder, never a link or what it leads to, never a folder that
// was there before, never a system folder by its short name, nothing at all from a cut-off record;
// and what the installer itself writes (a group typed with a trailing backslash, no group, a second
// group from a reinstallation) is taken as it is.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"
#include "tests/uninst/removal_fixture.h"
#include "tests/uninst/uninst_fixture.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// kGames is the folder directly above kFolder, which lets the cases choose which of the two
// existed before the installation.
const char kGames[] = "C:\\UninstGames";
const char kFolder[] = "C:\\UninstGames\\Owned";
// The HKLM key whose setup_data records the install folder; the plan compares that value with the
// folder being uninstalled.
const char kProductKey[] = "SOFTWARE\\Owned\\Game";

// An installation registered to its folder, with the keys every installation writes; `extra` adds
// its own statements.
class SoundInstall : public FakeInstall {
 public:
  // setup_data is written with a trailing backslash after the folder, so the registration names
  // this very folder.
  explicit SoundInstall(const std::string &folder = kFolder) : FakeInstall(folder) {
    file("game.exe", "game");
    MakeKey(*this, kProductKey, "setup_data", folder + "\\");
    also("HKLM\\SOFTWARE\\Owned");
  }
  ~SoundInstall() override = default;
  // The Programs folder serves as both ProgramGroup and ProgramGroup_Existed, so the installation
  // has no group of its own; existed defaults to kGames, and an empty string leaves
  // InstallFolder_Existed out entirely, which the "not recorded" case relies on.
  InfText inf(const std::string &existed = kGames) const {
    const std::string programs = ShellPath(CSIDL_COMMON_PROGRAMS);
    InfText text;
    text.add("AppName", {"Game"})
        .add("AppNameW", {"所有テスト"})
        .add("DelFile", {"game.exe"})
        .add("ProgramGroup", {programs})
        .add("ProgramGroup_Existed", {programs})
        .add("Uninstaller", {"uninst.exe"})
        .add("VenderName", {"Owned"});
    if (!existed.empty()) text.add("InstallFolder_Existed", {existed});
    return text;
  }
};

TEST(WhatTheInstallationMade, AWindowsFolderFileGoesOnlyWithItsLastCountedUser) {
  // The rows trace the count: 1 becomes 0 and the file goes; 2 becomes 1 and the file stays
  // unnamed; an uncounted file of the system stays with its bytes and is named, which turns the
  // code into UNINST_SOMETHING_LEFT.
  struct Case {
    const char *name;
    DWORD countBefore;   // 0: not counted
    bool systemsOwn;     // a file of the system: its bytes are taken as they are
    bool gone;
    DWORD countAfter;
    bool named;          // named in the closing message as kept
  } cases[] = {
      {"uninst_only_user.ini", 1, false, true, 0, false},
      {"uninst_two_users.ini", 2, false, false, 1, false},
      {"notepad.exe", 0, true, false, 0, true},
      {"win.ini", 0, true, false, 0, true},
      {"explorer.exe", 0, true, false, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SoundInstall install;
    const std::string path = WindowsPath() + "\\" + c.name;
    // Only the counted files are made by the test; the system's own files must already be in the
    // Windows folder, which the next assertion checks.
    if (!c.systemsOwn) MakeFile(install, path, "shared ini");
    ASSERT_TRUE(Exists(path));
    // Kept so that a file that stays can be shown to be unchanged, not merely present.
    const std::string before = ReadBytes(path);
    if (c.countBefore > 0) SetSharedCount(install, path, c.countBefore);
    install.writeInf(install.inf().add("DelSysfile", {c.name}));

    const SilentRun run = RunSilently(install.folder());
    ASSERT_EQ(run.plan, PLAN_READY);
    EXPECT_EQ(Exists(path), !c.gone);
    if (!c.gone) {
      EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_EQ(SharedCount(path), c.countAfter);
    EXPECT_EQ(contains(run.closing, path), c.named) << Utf8FromCp932(run.closing);
    EXPECT_EQ(run.code, c.named ? UNINST_SOMETHING_LEFT : UNINST_ALL_REMOVED);
    // game.exe goes in every row, showing that the rest of the uninstallation went on.
    EXPECT_FALSE(Exists(install.path("game.exe")));
  }
}

TEST(WhatTheInstallationMade, ARegistrationThatNamesAnotherFolderIsLeftAlone) {
  FullInstall real;
  // The real installation's uninst.inf, copied byte for byte, still names the real folder in its
  // registration and its group, shortcut and Windows-folder statements.
  const std::string realInf = ReadBytes(real.path("uninst.inf"));
  struct Case {
    const char *what;
    std::string folder;
  } cases[] = {
      {"the installed folder copied elsewhere", "C:\\UninstBackup\\表示テスト"},
      {"a hand-made uninst.inf naming the other product", "C:\\UninstGames\\Other"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The copy lives in a folder other than the one setup_data names, so only the files inside the
    // copy's own folder may go.
    FakeInstall copy(c.folder);
    copy.file("hyouji.exe", "game");
    WriteBytes(copy.path("uninst.inf"), realInf);

    const SilentRun run = RunSilently(copy.folder());
    ASSERT_EQ(run.plan, PLAN_READY);
    // The real installation is whole: its shortcuts, group, Windows-folder file and keys.
    EXPECT_TRUE(Exists(real.group + "\\表示テスト.lnk"));
    EXPECT_TRUE(Exists(real.desktopLink));
    EXPECT_TRUE(Exists(real.systemFile));
    // The shared count is still 1, so the copy did not count itself as one of the file's users.
    EXPECT_EQ(SharedCount(real.systemFile), 1u);
    EXPECT_TRUE(KeyExists(real.uninstallKey));
    EXPECT_TRUE(ValueExists(real.productKey, "setup_data"));
    EXPECT_TRUE(Exists(real.path("hyouji.exe")));
    // The copy's own files go, and the message says why the rest stayed.
    EXPECT_FALSE(Exists(copy.path("hyouji.exe")));
    // The message gives the registered folder with the trailing backslash it was stored with.
    EXPECT_TRUE(contains(run.closing, "この製品は別のフォルダ（" + real.folder() + "\\）に登録されている"))
        << Utf8FromCp932(run.closing);
    EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
  }
}

TEST(WhatTheInstallationMade, ALinkIsKeptWithWhatItLeadsTo) {
  SoundInstall install("C:\\UninstLinked");
  const std::string elsewhere = "C:\\UninstElsewhere";
  // Removed and made again so that the link's target starts out holding only sys.dat.
  RemoveTree(elsewhere);
  MakeFolders(elsewhere);
  install.also(elsewhere);
  WriteBytes(elsewhere + "\\sys.dat", "not the installation's");
  // data inside the install folder leads to elsewhere, so the statements DelFile data\sys.dat and
  // DelFolder data would otherwise reach a file and folder outside the installation.
  ASSERT_TRUE(MakeFolderLink(install.path("data"), elsewhere));
  install.writeInf(install.inf().add("DelFile", {"data\\sys.dat"}).add("DelFolder", {"data"}));

  const SilentRun run = RunSilently(install.folder());
  ASSERT_EQ(run.plan, PLAN_READY);
  EXPECT_EQ(ReadBytes(elsewhere + "\\sys.dat"), "not the installation's");
  EXPECT_TRUE(IsFolder(elsewhere));
  EXPECT_TRUE(Exists(install.path("data")));  // the link itself: the installation made none
  EXPECT_TRUE(contains(run.closing, "次のリンクはインストールで作られたものではないため、リンク先とともに残しました：\n" +
                                        install.path("data")))
      << Utf8FromCp932(run.closing);
  EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
  EXPECT_FALSE(Exists(install.path("game.exe")));
  // The link is removed here so that the next run starts without it.
  EXPECT_TRUE(RemoveFolderLink(install.path("data")));
}

TEST(WhatTheInstallationMade, AFolderThatWasThereBeforeStays) {
  struct Case {
    const char *what;
    std::string existed;            // InstallFolder_Existed ("" : not recorded)
    bool playersFolder;             // an empty folder of the player's inside, not recorded
    std::vector<std::string> gone;  // folders that go
    std::vector<std::string> kept;  // folders that stay
    int code;
  } cases[] = {
      {"installed into an existing folder", kGames, false, {kFolder}, {kGames}, UNINST_ALL_REMOVED},
      {"both made by the installation", "C:\\", false, {kFolder, kGames}, {}, UNINST_ALL_REMOVED},
      {"the install folder existed", kFolder, false, {}, {kFolder}, UNINST_ALL_REMOVED},
      {"not recorded", "", false, {}, {kFolder}, UNINST_ALL_REMOVED},
      {"a folder of the player's inside", kGames, true, {}, {kFolder, std::string(kFolder) + "\\save"},
       UNINST_SOMETHING_LEFT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row left, so "both made by the installation" does not find kGames
    // still there from an earlier row.
    RemoveTree(kGames);
    SoundInstall install;
    install.also(kGames);
    install.file("data\\map.dat");
    if (c.playersFolder) MakeFolders(install.path("save"));
    install.writeInf(install.inf(c.existed).add("DelFile", {"data\\map.dat"}).add("DelFolder", {"data"}));

    const SilentRun run = RunSilently(install.folder());
    ASSERT_EQ(run.plan, PLAN_READY);
    EXPECT_FALSE(Exists(install.path("data")));
    for (const std::string &folder : c.gone) EXPECT_FALSE(Exists(folder)) << folder;
    for (const std::string &folder : c.kept) EXPECT_TRUE(IsFolder(folder)) << folder;
    EXPECT_EQ(run.code, c.code) << Utf8FromCp932(run.closing);
  }
}

TEST(WhatTheInstallationMade, ASystemFolderByItsShortNameIsStillProtected) {
  // Protection has to hold when the folder is given by its 8.3 name, both for the program folder
  // and for the Programs folder.
  for (const std::string &folder : {ShellPath(CSIDL_PROGRAM_FILES), ShellPath(CSIDL_COMMON_PROGRAMS)}) {
    char shortName[MAX_PATH + 1] = {};
    ASSERT_GT(GetShortPathNameA(folder.c_str(), shortName, MAX_PATH), 0u) << folder;
    SCOPED_TRACE(shortName);
    // A folder whose short name equals its long name would only repeat the long-name test.
    ASSERT_NE(std::string(shortName), folder) << "no short name to try";
    WriteBytes(folder + "\\uninst.inf", InfText().add("AppName", {"Game"}).add("DelFile", {"bait.txt"}).text());
    WriteBytes(folder + "\\bait.txt", "bait");
    EXPECT_EQ(RunSilently(shortName).plan, PLAN_PROTECTED);
    // With and without a trailing backslash, the short name still resolves to a protected folder.
    EXPECT_EQ(RunSilently(std::string(shortName) + "\\").plan, PLAN_PROTECTED);
    EXPECT_EQ(ReadBytes(folder + "\\bait.txt"), "bait");
    DeleteFileA((folder + "\\bait.txt").c_str());
    DeleteFileA((folder + "\\uninst.inf").c_str());
  }
}

TEST(WhatTheInstallationMade, AnUninstInfCutOffAnywhereRemovesNothing) {
  FullInstall install;
  const std::string whole = ReadBytes(install.path("uninst.inf"));
  // Every cut before the semicolon that ends the last statement.
  const size_t end = whole.rfind(';');
  ASSERT_NE(end, std::string::npos);
  for (size_t size = 0; size <= end; ++size) {
    WriteBytes(install.path("uninst.inf"), whole.substr(0, size));
    UninstPlan plan;
    // Only load is called, so no cut-off file ever gets as far as removing anything.
    const PlanResult result = plan.load(install.folder());
    ASSERT_TRUE(result == PLAN_INCOMPLETE || result == PLAN_NO_FILE) << size << " of " << whole.size() << " bytes";
  }
  // The whole file loads as PLAN_READY, so the failures above came from the cuts and not from the
  // installation.
  WriteBytes(install.path("uninst.inf"), whole);
  UninstPlan plan;
  EXPECT_EQ(plan.load(install.folder()), PLAN_READY);
}

TEST(WhatTheInstallationMade, GroupsAsTheInstallerWritesThemAreTakenAsTheyAre) {
  const std::string programs = ShellPath(CSIDL_COMMON_PROGRAMS);
  const std::string groupA = programs + "\\UninstOwned\\A", groupB = programs + "\\UninstOwned\\B";
  struct Case {
    const char *what;
    // Each list becomes one statement with several values: ProgramGroup, ProgramGroup_Existed and
    // ProgramIcon.
    std::vector<std::string> groups, existed, links;
  } cases[] = {
      {"a group typed with a trailing backslash", {groupA + "\\"}, {programs + "\\"}, {groupA + "\\a.lnk"}},
      {"no group: shortcuts in the Programs folder", {programs}, {programs}, {programs + "\\UninstOwned.lnk"}},
      {"a second group from a reinstallation", {groupA, groupB}, {programs, programs + "\\UninstOwned"},
       {groupA + "\\a.lnk", groupB + "\\b.lnk"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SoundInstall install;
    install.also(programs + "\\UninstOwned");
    // Every shortcut is made inside the groups or the Programs folder that the case names.
    for (const std::string &link : c.links) MakeFile(install, link, "link");
    InfText inf;
    inf.add("AppName", {"Game"})
        .add("AppNameW", {"所有テスト"})
        .add("DelFile", {"game.exe"})
        .add("InstallFolder_Existed", {kGames})
        .add("ProgramGroup", c.groups)
        .add("ProgramGroup_Existed", c.existed)
        .add("ProgramIcon", c.links)
        .add("Uninstaller", {"uninst.exe"})
        .add("VenderName", {"Owned"});
    install.writeInf(inf);

    const SilentRun run = RunSilently(install.folder());
    ASSERT_EQ(run.plan, PLAN_READY);
    for (const std::string &link : c.links) EXPECT_FALSE(Exists(link)) << Utf8FromCp932(link);
    // UninstOwned lies below the recorded existing folders in every case, so it goes, while the
    // Programs folder itself stays.
    EXPECT_FALSE(Exists(programs + "\\UninstOwned"));
    EXPECT_TRUE(IsFolder(programs));
    // No statement was judged out of place: each group form is accepted as written.
    EXPECT_TRUE(run.skipped.empty()) << Utf8FromCp932(run.closing);
    EXPECT_EQ(run.code, UNINST_ALL_REMOVED) << Utf8FromCp932(run.closing);
  }
}

}  // namespace
