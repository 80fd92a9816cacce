/*
 * Builds FullInstall, a complete installation under a folder whose name holds a trail byte of
 * 0x5C. The constructor makes the files inside the folder with file(), and makes the shortcuts,
 * the ini in the Windows folder and the registry keys with the Make helpers on *this. It hands the
 * two made parent folders and the vendor key to also(), then writes an uninst.inf that records
 * them. expectUntouched checks the same items after a run that should have removed nothing.
 * writeJournal lays down the installer's journal through JournalFile.
 */
#include "tests/uninst/removal_fixture.h"

#include <shlobj.h>

#include "gtest/gtest.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"

namespace {
// The journal path is derived from these two names, matching the VenderName and AppName the inf
// records.
const char kVender[] = "ほしまち工房";
const char kApp[] = "Hyouji";
// 表 ends in the byte 0x5C, which must not be taken for a backslash anywhere on the way.
const char kFolder[] = "C:\\Program Files\\ほしまち工房\\表示テスト";
}  // namespace

FullInstall::FullInstall() : FakeInstall(kFolder) {
  programs = ShellPath(CSIDL_COMMON_PROGRAMS);
  vendorGroup = programs + "\\ほしまち工房";
  group = vendorGroup + "\\表示テスト";
  desktopLink = ShellPath(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\表示テスト.lnk";
  systemFile = WindowsPath() + "\\hyouji.ini";
  uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ほしまち工房-Hyouji";
  productKey = "SOFTWARE\\ほしまち工房\\Hyouji";
  vendorKey = "SOFTWARE\\ほしまち工房";
  journal = JournalPathFor(kVender, kApp);

  file("hyouji.exe", "game");
  file("uninst.exe", "uninstaller");
  // The true makes this the read-only file, which is why a test clears its attributes before
  // deleting it by hand.
  file("data\\system.dat", "system", true);
  file("data\\script\\表1.dat", "script");
  file("data\\map\\castle.map", "map");
  file("save\\readme.txt", "readme");
  MakeFile(*this, group + "\\表示テスト.lnk", "link");
  MakeFile(*this, group + "\\アンインストール.lnk", "link");
  // The vendor group holds no file of its own, so it is handed to also() apart from the shortcuts
  // made inside group.
  also(vendorGroup);
  MakeFile(*this, desktopLink, "link");
  MakeFile(*this, systemFile, "ini");
  // The installation counted itself as the ini's one user.
  SetSharedCount(*this, systemFile, 1);
  MakeKey(*this, uninstallKey, "DisplayName", "表示テスト");
  // The install folder is stored with a trailing backslash.
  MakeKey(*this, productKey, "setup_data", std::string(kFolder) + "\\");
  also("HKLM\\" + vendorKey);
  // The Program Files\ほしまち工房 folder the installation made.
  also("C:\\Program Files\\ほしまち工房");

  // Every file made above is under DelFile except uninst.exe, which is named as Uninstaller.
  // InstallFolder_Existed names only C:\\Program Files, so the vendor folder between it and the
  // install folder counts as made by the installation.
  writeInf(InfText()
               .add("AppName", {"Hyouji"})
               .add("AppNameW", {"表示テスト"})
               .add("DelFile", {"hyouji.exe", "data\\system.dat", "data\\script\\表1.dat", "data\\map\\castle.map",
                                "save\\readme.txt"})
               .add("DelFolder", {"data", "data\\script", "data\\map", "save"})
               .add("DelSysfile", {"hyouji.ini"})
               .add("DesktopShortcut", {desktopLink})
               .add("InstallFolder_Existed", {"C:\\Program Files"})
               .add("ProgramGroup", {group})
               .add("ProgramGroup_Existed", {programs})
               .add("ProgramIcon", {group + "\\表示テスト.lnk", group + "\\アンインストール.lnk"})
               .add("Uninstaller", {"uninst.exe"})
               .add("VenderName", {kVender}));
}

void FullInstall::writeJournal(const std::vector<JournalRecord> &records) {
  // This stops with a failure rather than writing to an empty name when no journal path was
  // derived.
  ASSERT_FALSE(journal.empty());
  // Both names go to also() before the write, so a failing rewrite still leaves them registered.
  also(journal);
  also(journal + ".new");
  JournalFile file;
  ASSERT_TRUE(file.rewrite(journal, records)) << Utf8FromCp932(journal);
}

// Only presence is checked, not contents. The shared count must still be 1, and setup_data must
// still be there, not just the key.
void FullInstall::expectUntouched() const {
  for (const char *file : {"hyouji.exe", "uninst.exe", "uninst.inf", "data\\system.dat", "data\\script\\表1.dat",
                           "data\\map\\castle.map", "save\\readme.txt"})
    EXPECT_TRUE(Exists(path(file))) << Utf8FromCp932(file);
  for (const std::string &file : {group + "\\表示テスト.lnk", group + "\\アンインストール.lnk", desktopLink, systemFile})
    EXPECT_TRUE(Exists(file)) << Utf8FromCp932(file);
  EXPECT_EQ(SharedCount(systemFile), 1u);
  EXPECT_TRUE(KeyExists(uninstallKey));
  EXPECT_TRUE(ValueExists(productKey, "setup_data"));
}
