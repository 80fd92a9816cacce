// uninst.inf as the uninstaller receives it: the exact bytes of a full installation, and its extension by an
// additional one.
#include <windows.h>

#include <string>
#include <vector>

#include "app/inst_settings.h"
#include "gtest/gtest.h"
#include "tests/register/link_reader.h"
#include "tests/register/register_fixture.h"

namespace {
// The comment line that heads every written file, ending in CR LF.
const char kHeader[] =
    "#このファイルには変更を加えないで下さい。アンインストール時に予期せぬ動作をする可能性があります。\r\n";

// Names, an uninstaller and one Windows-folder file for a full installation.
const char kFullInf[] =
    "VenderName = \"Velk\";\n"
    "AppName = \"Game\";\n"
    "AppNameW = \"ヴェルクの冒険\";\n"
    "Uninstaller = \"uninst.exe\";\n"
    "CopyToWinDir = \"velk.dll\";\n";

// Both scratch folders are created empty for each test and removed with their contents afterwards.
class UninstInfTest : public testing::Test {
 protected:
  UninstInfTest() : source("C:\\source"), dest("C:\\Velk\\Game") {}

  // The settings as a full installation of these entries leaves them after registerStartMenu.
  void fullInstallation(InstSettings &settings, const char *inf, bool desktop) {
    // Loads the inf, then sets by hand what the later steps of an installation would have left.
    // game.exe is listed twice among the entries.
    ASSERT_TRUE(LoadInstInf(settings, source.path(), inf));
    settings.additive = false;
    settings.chosenType = InstTypeInfo("標準");
    settings.chosenType.entries = {"game.exe", "data\\a.dat", "uninst.exe", "game.exe", "data\\ソ.dat"};
    settings.programGroupFolder = "C:\\Menu\\Programs\\Velk\\ヴェルクの冒険";
    settings.groupExisted = "C:\\Menu\\Programs";
    settings.programIcons = {"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\\ゲーム開始.lnk",
                             "C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\\説明書.lnk"};
    settings.desktopShortcutPath = desktop ? "C:\\Desk\\ヴェルクの冒険.lnk" : "";
    settings.installFolderExisted = "C:\\";
    // The Windows-folder file was copied and counted.
    settings.windowsFileRecorded = "velk.dll";
  }
  // The written file's raw bytes.
  std::string written() const { return ReadFileBytes(dest.path() + "\\uninst.inf"); }

  ScratchFolder source;
  ScratchFolder dest;
};

// The expected file for kFullInf with a desktop shortcut. Keys appear sorted by name. Each value
// sits on its own tab-indented line, separated by commas and ending in ";". Only the last key has
// no CR LF. DelFile keeps the entries' order but drops the second game.exe and uninst.exe itself.
const char kFullFile[] =
    "AppName =\r\n\t\"Game\";\r\n"
    "AppNameW =\r\n\t\"ヴェルクの冒険\";\r\n"
    "DelFile =\r\n\t\"game.exe\",\r\n\t\"data\\a.dat\",\r\n\t\"data\\ソ.dat\";\r\n"
    "DelSysfile =\r\n\t\"velk.dll\";\r\n"
    "DesktopShortcut =\r\n\t\"C:\\Desk\\ヴェルクの冒険.lnk\";\r\n"
    "InstallFolder_Existed =\r\n\t\"C:\\\";\r\n"
    "ProgramGroup =\r\n\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\";\r\n"
    "ProgramGroup_Existed =\r\n\t\"C:\\Menu\\Programs\";\r\n"
    "ProgramIcon =\r\n\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\\ゲーム開始.lnk\",\r\n"
    "\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\\説明書.lnk\";\r\n"
    "Uninstaller =\r\n\t\"uninst.exe\";\r\n"
    "VenderName =\r\n\t\"Velk\";";

// Two earlier files times two spellings of the folder make four runs, and each must give the same
// bytes.
TEST_F(UninstInfTest, FullInstallationWritesExactlyTheExpectedFile) {
  // A file that another product, or no product, left in the folder is replaced, not merged, although the
  // file it lists is still there.
  WriteBytes(dest.path() + "\\old.dat", "o");
  // The second earlier file names the same vendor with another product and extra keys. None of
  // them may reach the result.
  const char *const earlierFiles[] = {"DelFile = \"old.dat\";\n",
                                      "VenderName = \"Velk\";\nAppName = \"Other\";\nDelFile = \"old.dat\";\n"
                                      "DelSysfile = \"other.dll\";\nInstallFolder_Existed = \"C:\\Velk\";\n"};
  for (const char *earlier : earlierFiles) {
    // The folder given with and without its final backslash names the same file.
    for (std::string folder : {dest.path() + "\\", dest.path()}) {
      SCOPED_TRACE(folder + " after " + earlier);
      // Each run starts from the earlier file again, since the previous run replaced it.
      WriteBytes(dest.path() + "\\uninst.inf", earlier);
      InstSettings settings;
      fullInstallation(settings, kFullInf, true);
      EXPECT_TRUE(settings.writeUninstInf(folder.c_str()));
      EXPECT_EQ(written(), std::string(kHeader) + kFullFile);
    }
  }
}

// DelSysfile, DesktopShortcut, InstallFolder_Existed and ProgramIcon are written only when they
// have values. AppName, AppNameW and VenderName are written even when empty.
TEST_F(UninstInfTest, OptionalKeysOnlyWithTheirCause) {
  InstSettings settings;
  // A CopyToWinDir file that this installation did not count (left as it was), no desktop shortcut, no
  // install folder known to have existed, and empty names that are still written.
  fullInstallation(settings, "Uninstaller = \"uninst.exe\";\nCopyToWinDir = \"win.ini\";\n", false);
  // With nothing recorded, the inf's CopyToWinDir alone adds no DelSysfile.
  settings.windowsFileRecorded.clear();
  settings.installFolderExisted.clear();
  settings.programIcons.clear();
  settings.writeUninstInf(dest.path().c_str());
  EXPECT_EQ(written(), std::string(kHeader) +
                           "AppName =\r\n\t\"\";\r\n"
                           "AppNameW =\r\n\t\"\";\r\n"
                           "DelFile =\r\n\t\"game.exe\",\r\n\t\"data\\a.dat\",\r\n\t\"data\\ソ.dat\";\r\n"
                           "ProgramGroup =\r\n\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\";\r\n"
                           "ProgramGroup_Existed =\r\n\t\"C:\\Menu\\Programs\";\r\n"
                           "Uninstaller =\r\n\t\"uninst.exe\";\r\n"
                           "VenderName =\r\n\t\"\";");
}

// An additional installation keeps the first file byte for byte, including its names, shortcuts
// and DelSysfile, and appends new entries to DelFile. data\a.dat is already listed, uninst.exe is
// never listed, and the repeated add\map.dat appears once.
TEST_F(UninstInfTest, AdditionalInstallationKeepsEverythingAndAppendsOnlyNewFiles) {
  {
    InstSettings first;
    fullInstallation(first, kFullInf, true);
    ASSERT_TRUE(first.writeUninstInf(dest.path().c_str()));
  }
  InstSettings second;
  ASSERT_TRUE(LoadInstInf(second, source.path(),
                          "VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"追加ディスク\";\n"
                          "Uninstaller = \"uninst.exe\";\nCopyToWinDir = \"other.dll\";\nAdditiveInstall = \"enable\";\n"));
  second.additive = true;
  second.chosenType = InstTypeInfo("追加");
  second.chosenType.entries = {"add\\map.dat", "data\\a.dat", "uninst.exe", "add\\map.dat", "add\\voice.dat"};
  // What a full installation would record must not reach the file.
  second.programIcons = {"C:\\elsewhere.lnk"};
  second.programGroupFolder = "C:\\elsewhere";
  second.desktopShortcutPath = "C:\\elsewhere.lnk";
  EXPECT_TRUE(second.writeUninstInf((dest.path() + "\\").c_str()));

  std::string expected = std::string(kHeader) + kFullFile;
  // The expected file is built by turning DelFile's last line into a comma line and adding the two
  // new files after it.
  const std::string oldDelFile = "\t\"data\\ソ.dat\";\r\n";
  size_t at = expected.find(oldDelFile);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, oldDelFile.size(), "\t\"data\\ソ.dat\",\r\n\t\"add\\map.dat\",\r\n\t\"add\\voice.dat\";\r\n");
  EXPECT_EQ(written(), expected);
}

// An additional installation where there is no earlier file returns false and creates nothing at
// all in the folder.
TEST_F(UninstInfTest, AdditionalInstallationIntoAFolderWithoutTheFileWritesNone) {
  InstSettings settings;
  ASSERT_TRUE(LoadInstInf(settings, source.path(), kFullInf));
  settings.additive = true;
  settings.chosenType.entries = {"add\\map.dat"};
  EXPECT_FALSE(settings.writeUninstInf(dest.path().c_str()));
  EXPECT_FALSE(FileExists(dest.path() + "\\uninst.inf"));
  EXPECT_TRUE(ListFiles(dest.path(), "*").empty());
}

// Copies entries (made in the source folder first) into dest with the settings' copy job, to its end.
void CopyAll(InstSettings &settings, const std::string &source, const std::string &dest,
             const std::vector<std::string> &entries) {
  // Each entry is written into the source with its own name as content, with its folders made
  // first.
  for (const std::string &entry : entries) {
    size_t slash = entry.rfind('\\');
    if (slash != std::string::npos) MakeFolders(source + "\\" + entry.substr(0, slash));
    WriteBytes(source + "\\" + entry, entry);
  }
  settings.chosenType = InstTypeInfo("type");
  settings.chosenType.entries.assign(entries.begin(), entries.end());
  // Both folders are passed with a final backslash.
  ASSERT_TRUE(settings.copyJob.prepare(settings.chosenType, (source + "\\").c_str(), (dest + "\\").c_str()));
  // Steps until COPY_ALL_DONE, at most 10000 times. Any status other than waiting, OK or file done
  // stops the test.
  for (int step = 0; step < 10000; ++step) {
    IoResult result = settings.copyJob.step();
    if (result.status == COPY_ALL_DONE) return;
    ASSERT_TRUE(result.status == COPY_WAITING || result.status == COPY_OK || result.status == COPY_FILE_DONE)
        << "status " << result.status;
  }
  FAIL() << "the copy did not end";
}

// DelFolder lists only the folders the copy created, each parent before its child. "old" existed
// before, so it is left out. The additional installation appends "add" and "data\new"; "data" and
// "data\sound" are already listed, so they are not repeated.
TEST_F(UninstInfTest, DelFolderListsTheFoldersTheCopyMadeAndAnAdditionalInstallationAddsItsOwn) {
  // "old" was there before the installation.
  MakeFolders(dest.path() + "\\old");
  const std::string file = dest.path() + "\\uninst.inf";
  {
    InstSettings settings;
    fullInstallation(settings, kFullInf, false);
    CopyAll(settings, source.path(), dest.path(),
            {"game.exe", "data\\a.dat", "data\\sound\\b.dat", "old\\c.dat", "movie\\deep\\m.dat", "data\\d.dat"});
    ASSERT_TRUE(settings.writeUninstInf(dest.path().c_str()));
  }
  EXPECT_EQ(ValuesIn(file, "DelFolder"),
            (std::vector<std::string>{"data", "data\\sound", "movie", "movie\\deep"}));
  {
    InstSettings settings;
    ASSERT_TRUE(LoadInstInf(settings, source.path(), std::string(kFullInf) + "AdditiveInstall = \"enable\";\n"));
    settings.additive = true;
    CopyAll(settings, source.path(), dest.path(), {"add\\x.dat", "data\\sound\\y.dat", "data\\new\\z.dat"});
    ASSERT_TRUE(settings.writeUninstInf(dest.path().c_str()));
  }
  EXPECT_EQ(ValuesIn(file, "DelFolder"),
            (std::vector<std::string>{"data", "data\\sound", "movie", "movie\\deep", "add", "data\\new"}));
}

// A reinstall of the same product into the same folder, of another type and with other shortcut choices: the
// first installation's files, folders, shortcuts and group are still listed while they are there.
class ReinstallTest : public UninstInfTest {
 protected:
  // Scratch folders for the all-users menu, the current user's menu and the desktop.
  ReinstallTest() : allUsersMenu("C:\\Menu"), userMenu("C:\\UserMenu"), desk("C:\\Desk") {}

  const std::string group = "C:\\Menu\\Programs\\Velk\\ヴェルクの冒険";
  const std::string userGroup = "C:\\UserMenu\\Programs\\Velk\\ヴェルクの冒険";

  // The first installation: all users, a desktop shortcut, the folder made below C:\; every shortcut a file.
  void firstInstallation() {
    InstSettings first;
    fullInstallation(first, kFullInf, true);
    CopyAll(first, source.path(), dest.path(),
            {"game.exe", "data\\a.dat", "uninst.exe", "data\\ソ.dat", "movie\\op.mpg"});
    MakeFolders(group);
    // Every shortcut is written as a real file, since the reinstall keeps listing only what still
    // exists.
    for (const std::string &icon : first.programIcons) WriteBytes(icon, "lnk");
    WriteBytes(first.desktopShortcutPath, "lnk");
    ASSERT_TRUE(first.writeUninstInf(dest.path().c_str()));
  }

  ScratchFolder allUsersMenu, userMenu, desk;
};

TEST_F(ReinstallTest, AnotherTypeWithOtherShortcutChoicesKeepsWhatTheFirstMadeAndIsStillThere) {
  firstInstallation();
  // Since then the player removed the movie with its folder and one shortcut.
  RemoveTree(dest.path() + "\\movie");
  // The shortcut removed since the first installation; it must not be listed again.
  DeleteFileA((group + "\\説明書.lnk").c_str());

  InstSettings second;
  fullInstallation(second, kFullInf, false);
  CopyAll(second, source.path(), dest.path(), {"game.exe", "uninst.exe", "save\\s.dat"});
  // The current user only, no desktop shortcut; the folder was there (the first installation made it).
  MakeFolders(userGroup);
  second.programGroupFolder = userGroup;
  second.groupExisted = "C:\\UserMenu\\Programs";
  second.programIcons = {userGroup + "\\ゲーム開始.lnk"};
  WriteBytes(userGroup + "\\ゲーム開始.lnk", "lnk");
  // Reports the install folder as existing before, though it was the first installation that made
  // it.
  second.installFolderExisted = dest.path();
  ASSERT_TRUE(second.writeUninstInf(dest.path().c_str()));

  EXPECT_EQ(written(), std::string(kHeader) +
                           "AppName =\r\n\t\"Game\";\r\n"
                           "AppNameW =\r\n\t\"ヴェルクの冒険\";\r\n"
                           "DelFile =\r\n\t\"game.exe\",\r\n\t\"save\\s.dat\",\r\n\t\"data\\a.dat\",\r\n"
                           "\t\"data\\ソ.dat\";\r\n"
                           "DelFolder =\r\n\t\"save\",\r\n\t\"data\";\r\n"
                           "DelSysfile =\r\n\t\"velk.dll\";\r\n"
                           "DesktopShortcut =\r\n\t\"C:\\Desk\\ヴェルクの冒険.lnk\";\r\n"
                           "InstallFolder_Existed =\r\n\t\"C:\\\";\r\n"
                           "ProgramGroup =\r\n\t\"C:\\UserMenu\\Programs\\Velk\\ヴェルクの冒険\",\r\n"
                           "\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\";\r\n"
                           "ProgramGroup_Existed =\r\n\t\"C:\\UserMenu\\Programs\",\r\n\t\"C:\\Menu\\Programs\";\r\n"
                           "ProgramIcon =\r\n\t\"C:\\UserMenu\\Programs\\Velk\\ヴェルクの冒険\\ゲーム開始.lnk\",\r\n"
                           "\t\"C:\\Menu\\Programs\\Velk\\ヴェルクの冒険\\ゲーム開始.lnk\";\r\n"
                           "Uninstaller =\r\n\t\"uninst.exe\";\r\n"
                           "VenderName =\r\n\t\"Velk\";");
}

// A folder the first installation made is not counted as existing before the reinstall. "Velk"
// found for a group beside it, or the group itself found for one inside it, is replaced by
// C:\Menu\Programs. "Own", made by nobody, is kept. A group that differs only in letter case is
// listed once.
TEST_F(ReinstallTest, AGroupFolderTheFirstInstallationMadeCountsAsNotThereBefore) {
  struct Case {
    const char *name;
    std::string group, existedFound;  // as registerStartMenu finds them at the reinstall
    std::vector<std::string> groups, existed;
  } cases[] = {
      {"the same group", group, group, {group}, {"C:\\Menu\\Programs"}},
      {"the same group, other letter case", "C:\\Menu\\Programs\\VELK\\ヴェルクの冒険",
       "C:\\Menu\\Programs\\VELK\\ヴェルクの冒険", {"C:\\Menu\\Programs\\VELK\\ヴェルクの冒険"}, {"C:\\Menu\\Programs"}},
      {"another group beside it", "C:\\Menu\\Programs\\Velk\\別", "C:\\Menu\\Programs\\Velk",
       {"C:\\Menu\\Programs\\Velk\\別", group}, {"C:\\Menu\\Programs", "C:\\Menu\\Programs"}},
      {"a group inside it", group + "\\中", group, {group + "\\中", group},
       {"C:\\Menu\\Programs", "C:\\Menu\\Programs"}},
      {"a group in a folder that was there", "C:\\Menu\\Programs\\Own\\G", "C:\\Menu\\Programs\\Own",
       {"C:\\Menu\\Programs\\Own\\G", group}, {"C:\\Menu\\Programs\\Own", "C:\\Menu\\Programs"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty menu and install folder, so the first installation makes its
    // group again.
    RemoveTree("C:\\Menu\\Programs");
    RemoveTree(dest.path());
    MakeFolders(dest.path());
    firstInstallation();
    InstSettings second;
    fullInstallation(second, kFullInf, true);
    MakeFolders(c.group);
    second.programGroupFolder = c.group;
    second.groupExisted = c.existedFound;
    // Without icons, only the group keys differ between cases.
    second.programIcons.clear();
    ASSERT_TRUE(second.writeUninstInf(dest.path().c_str()));
    const std::string file = dest.path() + "\\uninst.inf";
    // Values are read back in the order the file lists them.
    EXPECT_EQ(ValuesIn(file, "ProgramGroup"), c.groups);
    EXPECT_EQ(ValuesIn(file, "ProgramGroup_Existed"), c.existed);
  }
}
}  // namespace
