// A hostile uninst.inf: values that name anything an installation cannot have made are skipped,
// named in the closing message, and what they name is still there afterwards.
#include <windows.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"
#include "tests/uninst/uninst_fixture.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

const char kInstall[] = "C:\\HostileGame";

// What must survive a case: a file, a folder, or a value of an HKLM key.
enum BaitKind { BAIT_FILE, BAIT_FOLDER, BAIT_VALUE };

struct HostileCase {
  const char *key;
  std::string value;
  BaitKind baitKind;
  std::string bait;  // full path, or an HKLM key holding setup_data
  const char *otherKey;  // a second statement the case needs, or null
  std::string otherValue;
};

// Text with %PROGRAMS%, %STARTMENU%, %DESKTOP%, %DOCUMENTS%, %WINDOWS% replaced by this prefix's folders.
std::string expand(std::string text) {
  const std::map<std::string, std::string> folders = {
      {"%PROGRAMS%", ShellPath(CSIDL_COMMON_PROGRAMS)}, {"%STARTMENU%", ShellPath(CSIDL_COMMON_STARTMENU)},
      {"%DESKTOP%", ShellPath(CSIDL_DESKTOPDIRECTORY)}, {"%DOCUMENTS%", ShellPath(CSIDL_PERSONAL)},
      {"%WINDOWS%", WindowsPath()}};
  for (const auto &f : folders) {
    for (size_t at; (at = text.find(f.first)) != std::string::npos;) text.replace(at, f.first.size(), f.second);
  }
  return text;
}

std::vector<HostileCase> hostileCases() {
  return {
      // Installed files stay inside the install folder.
      {"DelFile", "..\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelFile", "C:\\bait\\bait.txt", BAIT_FILE, "C:\\bait\\bait.txt", nullptr, ""},
      {"DelFile", "\\bait\\bait.txt", BAIT_FILE, "C:\\bait\\bait.txt", nullptr, ""},
      {"DelFile", "sub\\..\\..\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelFile", "sub/../../bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelFile", "C:..\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelFile", "...\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelFile", "\\\\localhost\\C$\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      // A file of the Windows folder is a bare name.
      {"DelSysfile", "..\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"DelSysfile", "system32\\bait.dll", BAIT_FILE, "%WINDOWS%\\system32\\bait.dll", nullptr, ""},
      {"DelSysfile", "C:\\bait\\bait.txt", BAIT_FILE, "C:\\bait\\bait.txt", nullptr, ""},
      // Shortcuts are .lnk files in a Programs or desktop folder.
      {"ProgramIcon", "C:\\bait\\bait.lnk", BAIT_FILE, "C:\\bait\\bait.lnk", nullptr, ""},
      {"ProgramIcon", "%PROGRAMS%\\bait.txt", BAIT_FILE, "%PROGRAMS%\\bait.txt", nullptr, ""},
      {"ProgramIcon", "%PROGRAMS%\\..\\bait.lnk", BAIT_FILE, "%STARTMENU%\\bait.lnk", nullptr, ""},
      {"DesktopShortcut", "%DOCUMENTS%\\bait.lnk", BAIT_FILE, "%DOCUMENTS%\\bait.lnk", nullptr, ""},
      {"DesktopShortcut", "%DESKTOP%\\bait.exe", BAIT_FILE, "%DESKTOP%\\bait.exe", nullptr, ""},
      {"DesktopShortcut", "%DESKTOP%\\..\\Documents\\bait.lnk", BAIT_FILE, "%DOCUMENTS%\\bait.lnk", nullptr, ""},
      // The program group lies inside a Programs folder, below the folder that existed before.
      {"ProgramGroup", "C:\\baitgroup", BAIT_FOLDER, "C:\\baitgroup", "ProgramGroup_Existed", "C:\\"},
      {"ProgramGroup_Existed", "C:\\", BAIT_FOLDER, "%PROGRAMS%\\BaitGroup", "ProgramGroup",
       "%PROGRAMS%\\BaitGroup\\Sub"},
      {"ProgramGroup_Existed", "%PROGRAMS%\\Other", BAIT_FOLDER, "%PROGRAMS%\\BaitGroup", "ProgramGroup",
       "%PROGRAMS%\\BaitGroup"},
      {"ProgramGroup_Existed", "%STARTMENU%", BAIT_FOLDER, "%PROGRAMS%", "ProgramGroup", "%PROGRAMS%"},
      // Registry names are single key names.
      {"VenderName", "Bait\\Inner", BAIT_VALUE, "SOFTWARE\\Bait\\Inner\\Game", nullptr, ""},
      {"AppName", "Game\\Inner", BAIT_VALUE, "SOFTWARE\\Safe\\Game\\Inner", nullptr, ""},
      // The uninstaller is a file of the install folder too.
      {"Uninstaller", "..\\bait.txt", BAIT_FILE, "C:\\bait.txt", nullptr, ""},
      {"Uninstaller", "C:\\bait\\bait.txt", BAIT_FILE, "C:\\bait\\bait.txt", nullptr, ""},
  };
}

InfText hostileInf(const HostileCase &c) {
  const std::string programs = ShellPath(CSIDL_COMMON_PROGRAMS);
  std::map<std::string, std::string> values = {{"AppName", "Game"},
                                               {"AppNameW", "敵対テスト"},
                                               {"DelFile", "game.exe"},
                                               {"InstallFolder_Existed", "C:\\"},
                                               {"ProgramGroup", programs},
                                               {"ProgramGroup_Existed", programs},
                                               {"Uninstaller", "uninst.exe"},
                                               {"VenderName", "Safe"}};
  std::map<std::string, std::vector<std::string>> statements;
  for (const auto &v : values) statements[v.first] = {v.second};
  const std::string value = expand(c.value);
  if (values.count(c.key) && std::string(c.key) != "DelFile")
    statements[c.key] = {value};
  else
    statements[c.key].push_back(value);
  if (c.otherKey != nullptr) statements[c.otherKey] = {expand(c.otherValue)};
  InfText inf;
  for (const auto &s : statements) inf.add(s.first, s.second);
  return inf;
}

TEST(HostileUninstInf, EveryValueThatLeavesItsPlaceIsSkippedNamedAndHarmless) {
  for (const HostileCase &c : hostileCases()) {
    const std::string value = expand(c.value);
    const std::string bait = expand(c.bait);
    SCOPED_TRACE(std::string(c.key) + " = " + Utf8FromCp932(value));
    FakeInstall install(kInstall);
    install.file("game.exe");
    install.file("uninst.exe");
    install.writeInf(hostileInf(c));
    // Registered to this folder, so that the registration's values are judged too.
    MakeKey(install, "SOFTWARE\\Safe\\Game", "setup_data", std::string(kInstall) + "\\");
    install.also("HKLM\\SOFTWARE\\Safe");
    bool madeFolder = false;
    if (c.baitKind == BAIT_FILE) {
      MakeFile(install, bait, "bait");
    } else if (c.baitKind == BAIT_FOLDER && !IsFolder(bait)) {
      MakeFolders(c.otherKey != nullptr && std::string(c.otherKey) == "ProgramGroup" ? expand(c.otherValue) : bait);
      madeFolder = true;
      install.also(bait);
    } else if (c.baitKind == BAIT_VALUE) {
      MakeKey(install, bait, "setup_data", "C:\\bait\\");
      // The bait key's first parts go with it.
      install.also("HKLM\\SOFTWARE\\Bait");
      install.also("HKLM\\SOFTWARE\\Safe");
    }

    const SilentRun run = RunSilently(kInstall);
    ASSERT_EQ(run.plan, PLAN_READY);
    switch (c.baitKind) {
      case BAIT_FILE:
        EXPECT_EQ(ReadBytes(bait), "bait");
        break;
      case BAIT_FOLDER:
        EXPECT_TRUE(IsFolder(bait)) << (madeFolder ? "an empty folder" : "a folder of the system");
        break;
      case BAIT_VALUE:
        EXPECT_TRUE(ValueExists(bait, "setup_data"));
        break;
    }
    const std::string named = std::string(c.key) + " = " + value;
    EXPECT_NE(run.closing.find(named), std::string::npos) << Utf8FromCp932(run.closing);
    EXPECT_EQ(run.code, UNINST_SOMETHING_LEFT);
    // The rest of the uninstallation went on.
    EXPECT_FALSE(Exists(install.path("game.exe")));
    EXPECT_FALSE(Exists(install.path("uninst.inf")));
  }
}

TEST(HostileUninstInf, AnInstallFolderThatIsASystemFolderRemovesNothing) {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string profile = ShellPath(CSIDL_PROFILE);
  const std::vector<std::string> folders = {
      "C:\\",
      "C:",
      "HostileGame",
      WindowsPath(),
      WindowsPath() + "\\system32",
      ShellPath(CSIDL_PROGRAM_FILES),
      // Both program folders of a 64-bit Windows, whichever the uninstaller's own build is given.
      "C:\\Program Files",
      "C:\\Program Files\\Common Files",
      "C:\\Program Files (x86)",
      "C:\\Program Files (x86)\\Common Files",
      WindowsPath() + "\\SysWOW64",
      ShellPath(CSIDL_COMMON_PROGRAMS),
      ShellPath(CSIDL_PROGRAMS),
      ShellPath(CSIDL_DESKTOPDIRECTORY),
      ShellPath(CSIDL_PERSONAL),
      ShellPath(CSIDL_COMMON_APPDATA),
      profile,
      profile.substr(0, profile.rfind('\\')),  // the folder of all profiles
      temp,
  };
  for (const std::string &folder : folders) {
    SCOPED_TRACE(Utf8FromCp932(folder));
    const bool usable = IsFolder(folder) && folder.size() > 2;
    const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
    if (usable) {
      WriteBytes(base + "uninst.inf", InfText().add("AppName", {"Game"}).add("DelFile", {"bait.txt"}).text());
      WriteBytes(base + "bait.txt", "bait");
    }
    EXPECT_EQ(RunSilently(folder).plan, PLAN_PROTECTED);
    if (usable) {
      EXPECT_EQ(ReadBytes(base + "bait.txt"), "bait");
      EXPECT_TRUE(Exists(base + "uninst.inf"));
      DeleteFileA((base + "bait.txt").c_str());
      DeleteFileA((base + "uninst.inf").c_str());
    }
  }
}

TEST(HostileUninstInf, AFileThatIsNoUninstInfRemovesNothing) {
  FakeInstall install(kInstall);
  install.file("game.exe");
  EXPECT_EQ(RunSilently(kInstall).plan, PLAN_NO_FILE);  // missing
  install.file("uninst.inf", "これはアンインストール情報ではありません。\r\n");
  EXPECT_EQ(RunSilently(kInstall).plan, PLAN_NO_FILE);  // none of its keys
  EXPECT_TRUE(Exists(install.path("game.exe")));
  EXPECT_TRUE(Exists(install.path("uninst.inf")));
}

}  // namespace
