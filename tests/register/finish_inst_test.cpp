// The end of an installation, driven through the real main dialog from the start button to the exit button.
#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "framework/win_app.h"
#include "gtest/gtest.h"
#include "tests/register/link_reader.h"
#include "tests/register/register_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/key_rights.h"
#include "tests/support/responder.h"
#include "ui/shortcut_ids.h"

namespace {
// The same path is also the static source argument in runInstaller, so the two must change
// together.
const char kSource[] = "C:\\src";
// Kept with its final backslash, because that is the form expected under setup_data and the prefix
// of every stored file path.
const char kInstDir[] = "C:\\Velk\\Game\\";
// WaitForDialog finds the main dialog by this caption.
const char kCaption[] = "ヴェルクの冒険 インストーラー";
const char kProductKey[] = "SOFTWARE\\Velk\\Game";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velk-Game";
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kDone[] = "インストールが完了しました。";
const char kAdditiveDone[] = "追加インストールが完了しました。";
// The final text expected when the source folder has no readme.1st.
const char kStandardText[] =
    "インストールが完了しました。\r\n"
    "終了ボタンを押してインストーラーを終了させた後、マニュアルの手順に従ってゲームを起動してください。";

// One install type with three files and two menu items. The full-installation test expects two
// start-menu links from this, and two DelFile entries, because uninst.exe is not among them.
const char kInstInf[] =
    "VenderName = \"Velk\";\n"
    "AppName = \"Game\";\n"
    "AppNameW = \"ヴェルクの冒険\";\n"
    "InstType = \"標準\";\n"
    "標準 = \"game.exe\", \"data\\a.dat\", \"uninst.exe\";\n"
    "MenuItem = \"ゲーム開始\", \"ソフト削除\";\n"
    "ゲーム開始 = \"game.exe\", \"ゲームを始めます\";\n"
    "ソフト削除 = \"uninst.exe\", \"ゲームを削除します\";\n"
    "Uninstaller = \"uninst.exe\";\n";

// Lists data\a.dat, which the first installation already has, and add\map.dat, which is new. The
// additive test expects only the new file and its folder to be added to uninst.inf.
const char kAdditiveInf[] =
    "VenderName = \"Velk\";\n"
    "AppName = \"Game\";\n"
    "AppNameW = \"ヴェルクの冒険\";\n"
    "AdditiveInstall = \"enable\";\n"
    "InstType = \"追加\";\n"
    "追加 = \"data\\a.dat\", \"add\\map.dat\";\n"
    "MenuItem = \"ゲーム開始\";\n"
    "ゲーム開始 = \"game.exe\", \"ゲームを始めます\";\n"
    "Uninstaller = \"uninst.exe\";\n";

// Callback for EnumChildWindows: found carries the std::set<int> of visibleControls, and returning
// TRUE lets the enumeration go on to every child.
BOOL CALLBACK collectVisible(HWND child, LPARAM found) {
  if (IsWindowVisible(child)) reinterpret_cast<std::set<int> *>(found)->insert(GetDlgCtrlID(child));
  return TRUE;
}

// The ids of the dialog's visible controls.
std::set<int> visibleControls(HWND dialog) {
  std::set<int> ids;
  // EnumChildWindows also visits the children's children, so a visible nested control would appear
  // in the set too.
  EnumChildWindows(dialog, &collectVisible, reinterpret_cast<LPARAM>(&ids));
  return ids;
}

// Gives "" for a missing key, a missing value or a value that is not REG_SZ, because RegText
// clears the text first. The tests compare with "" to check that something was not registered.
std::string valueOf(const char *key, const char *name) {
  std::string text;
  RegText(key, name, text);
  return text;
}

// Each test starts with cleanUp and a fresh source folder. The tests that loop over cases call
// cleanUp and SetUp again for every case, because gtest runs SetUp only once per test.
class FinishInstTest : public testing::Test {
 protected:
  void SetUp() override {
    cleanUp();
    MakeFolders(std::string(kSource) + "\\data");
    // 3000 bytes, so the long-path test can compare the copied game.exe byte for byte.
    WriteBytes(std::string(kSource) + "\\game.exe", std::string(3000, 'g'));
    WriteBytes(std::string(kSource) + "\\data\\a.dat", "a");
    WriteBytes(std::string(kSource) + "\\uninst.exe", "u");
    // add\map.dat is only listed by kAdditiveInf, and is written here so the additive test finds
    // it.
    MakeFolders(std::string(kSource) + "\\add");
    WriteBytes(std::string(kSource) + "\\add\\map.dat", "m");
    WriteBytes(std::string(kSource) + "\\inst.inf", kInstInf);
  }
  void TearDown() override { cleanUp(); }
  // Removes everything an installation can leave: the install folder, the groups in both start
  // menus, the desktop links, both keys, the Windows-folder file and its shared count.
  static void cleanUp() {
    RemoveTree(kSource);
    RemoveTree("C:\\Velk");
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
      RemoveTree(ShellFolder(csidl) + "\\Velk");
      // Also deletes a plain file named Velk, as the shortcut-failure test writes one there in
      // place of the group folder.
      DeleteFileA((ShellFolder(csidl) + "\\Velk").c_str());
    }
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
      DeleteFileA((ShellFolder(csidl) + "\\ヴェルクの冒険.lnk").c_str());
    DeleteKey(kUninstallKey);
    DeleteKey(kProductKey);
    DeleteFileA(windowsFile().c_str());
    // Removes the SharedDLLs value, so each case starts without a count.
    setSharedCount(0);
  }

  // The CopyToWinDir file of the tests that give one, where it goes.
  static std::string windowsFile() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\velk.ini";
  }
  static std::string windowsFileBytes() { return FileExists(windowsFile()) ? ReadFileBytes(windowsFile()) : "<none>"; }
  // The system's shared-file count of that file: 0 when there is none.
  static DWORD sharedCount() {
    HKEY key = nullptr;
    DWORD count = 0, size = sizeof count, type = 0;
    // A missing key, a missing value and a value that is not REG_DWORD are all read as 0, the same
    // value setSharedCount uses for no count.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    if (RegQueryValueExA(key, windowsFile().c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&count), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      count = 0;
    RegCloseKey(key);
    return count;
  }
  // Sets the count; 0 removes the value.
  static void setSharedCount(DWORD count) {
    HKEY key = nullptr;
    // Creates SharedDLLs if it is absent; if that fails, the count is silently left as it was.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    if (count == 0) {
      RegDeleteValueA(key, windowsFile().c_str());
    } else {
      RegSetValueExA(key, windowsFile().c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&count), sizeof count);
    }
    RegCloseKey(key);
  }

  // Runs the installer with the source folder as its second argument; script drives the main dialog.
  INT_PTR runInstaller(CInstDlg &dialog, const std::function<void(HWND)> &script) {
    // The buffers are static and non-const, so argv can hold char* pointers that stay valid after
    // this function returns.
    static char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    static char noProgram[] = "none";
    static char source[] = "C:\\src";
    // argv ends with nullptr as a C argv does. The count of 3 passed to SetAppArgs leaves out that
    // terminator, and argv[2] is the source folder.
    static char *argv[] = {self, noProgram, source, nullptr};
    SetAppArgs(3, argv);
    // The script runs only once the main dialog has been found by its caption. If the dialog is
    // not found, the unanswered Responder expectations make the test fail.
    INT_PTR result = driver::RunModal([&] { return dialog.DoModal(); }, [&] {
      HWND d = driver::WaitForDialog(kCaption);
      if (d != nullptr) script(d);
    });
    // Clears the arguments so that a later installer run does not see this one's.
    SetAppArgs(0, nullptr);
    return result;
  }

  // Types the folder, presses start and confirms the shortcut dialog; returns when the final view shows.
  static void installInto(HWND d, const std::string &folderText, bool shortcutDialog) {
    // An empty text leaves the folder field as the dialog filled it. The additive test relies on
    // this.
    if (!folderText.empty()) driver::SetItemText(d, IDC_INSTDIR, folderText);
    // Posted, so the script can go on to wait for the shortcut dialog that the start button brings
    // up.
    driver::PostClick(d, IDC_INST_START);
    // An additional installation makes no shortcuts, so it is run with shortcutDialog false.
    if (shortcutDialog) {
      HWND shortcuts = driver::WaitForDialog("ショートカットの作成");
      driver::Click(shortcuts, IDOK);
    }
    // The final view is complete once the exit button can be pressed.
    EXPECT_TRUE(driver::WaitUntil(
        [d] { return driver::ItemText(d, IDC_INST_START) == "終了" && driver::IsItemEnabled(d, IDC_INST_START); },
        30000));
  }

  // The final view: only the picture, the text box, the disabled cancel button and the exit button.
  static void expectFinalView(HWND d) {
    // The set must match exactly: any other control that is still visible fails the check.
    EXPECT_EQ(visibleControls(d), (std::set<int>{IDC_PICTURE, IDC_FINISH_TEXT, IDC_INST_CANCEL, IDC_INST_START}));
    EXPECT_FALSE(driver::IsItemEnabled(d, IDC_INST_CANCEL));
    EXPECT_TRUE(driver::IsItemEnabled(d, IDC_INST_START));
    EXPECT_EQ(driver::ItemText(d, IDC_INST_START), "終了");
  }
};

TEST_F(FinishInstTest, FullInstallationRegistersEverythingUnderTheNormalisedFolderThenShowsTheReadme) {
  const std::string readme = "ヴェルクの冒険\r\n\r\n起動する前に説明書を読んでください。\r\n";
  WriteBytes(std::string(kSource) + "\\readme.1st", readme);
  Responder user;
  // Four prompts follow in order: start, free space, folder creation and completion. The check at
  // 321 counts them.
  user.expect("インストールを開始します。", IDYES);
  // The free space is looked up for the text as typed, which does not begin with a drive: the space question.
  user.expect("インストールを強行しますか？", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  bool registeredBeforeMessage = false;
  CInstDlg dialog;
  // The callback runs while the completion message is up, so it sees the state before the dialog
  // switches to the final view.
  user.expect(kDone, IDOK, [&](const Prompt &) {
    // Everything is in place when the message shows, and the view is not yet the final one.
    registeredBeforeMessage = FileExists(std::string(kInstDir) + "uninst.inf") &&
                              valueOf(kProductKey, "setup_data") == kInstDir &&
                              valueOf(kUninstallKey, "DisplayName") == "ヴェルクの冒険";
    // PHASE_DONE is already set while finishText is still hidden, so the message comes before the
    // final view.
    EXPECT_EQ(dialog.phase, PHASE_DONE);
    EXPECT_FALSE(dialog.finishText.IsWindowVisible());
  });
  INT_PTR result = runInstaller(dialog, [&](HWND d) {
    // Blanks around the folder and no final backslash.
    installInto(d, "  C:\\Velk\\Game  ", true);
    expectFinalView(d);
    EXPECT_EQ(driver::ItemText(d, IDC_FINISH_TEXT), readme);
    driver::Click(d, IDC_INST_START);
  });
  EXPECT_EQ(result, IDOK);
  user.verifyAllAnswered();
  EXPECT_TRUE(registeredBeforeMessage);
  std::vector<Prompt> prompts = user.prompts();
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[3].text, kDone);
  EXPECT_EQ(prompts[3].caption, "正常終了");
  EXPECT_EQ(prompts[3].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  // Both messages are owned by the main dialog, and the owner is not null, which the next line
  // checks.
  EXPECT_EQ(prompts[3].owner, prompts[0].owner);  // the main dialog
  EXPECT_NE(prompts[3].owner, nullptr);

  // Every stored path is built on "C:\Velk\Game\".
  EXPECT_EQ(valueOf(kProductKey, "setup_data"), kInstDir);
  EXPECT_EQ(valueOf(kUninstallKey, "UninstallString"), "C:\\Velk\\Game\\uninst.exe");
  // The group is the common start menu, then VenderName, then AppNameW.
  const std::string group = ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Velk\\ヴェルクの冒険";
  LinkInfo start = ReadLink(group + "\\ゲーム開始.lnk");
  ASSERT_TRUE(start.loaded);
  EXPECT_EQ(start.target, "C:\\Velk\\Game\\game.exe");
  EXPECT_EQ(start.workingFolder, kInstDir);
  EXPECT_EQ(start.description, "ゲームを始めます");
  LinkInfo remove = ReadLink(group + "\\ソフト削除.lnk");
  EXPECT_EQ(remove.target, "C:\\Velk\\Game\\uninst.exe");
  LinkInfo desktop = ReadLink(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\ヴェルクの冒険.lnk");
  EXPECT_EQ(desktop.target, "C:\\Velk\\Game\\game.exe");
  EXPECT_EQ(desktop.workingFolder, kInstDir);

  std::string uninst = ReadFileBytes(std::string(kInstDir) + "uninst.inf");
  // DelFile holds game.exe and data\a.dat, laid out one per line with CRLF and a tab. uninst.exe
  // is not in the list even though the type names it.
  EXPECT_NE(uninst.find("DelFile =\r\n\t\"game.exe\",\r\n\t\"data\\a.dat\";\r\n"), std::string::npos);
  EXPECT_NE(uninst.find("ProgramIcon =\r\n\t\"" + group + "\\ゲーム開始.lnk\",\r\n\t\"" + group + "\\ソフト削除.lnk\";"),
            std::string::npos);
  EXPECT_NE(uninst.find("DesktopShortcut =\r\n\t\"" + ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) +
                        "\\ヴェルクの冒険.lnk\";"),
            std::string::npos);

  // The Uninstall entry was written before the product's own key.
  ULONGLONG uninstallTime = 0, productTime = 0;
  ASSERT_TRUE(KeyWriteTime(kUninstallKey, uninstallTime));
  ASSERT_TRUE(KeyWriteTime(kProductKey, productTime));
  // LE rather than LT, because the two writes can fall on the same tick of the key time.
  EXPECT_LE(uninstallTime, productTime);
}

TEST_F(FinishInstTest, ShortcutsComeBeforeEveryOtherRegistration) {
  // The group's first folder is taken by a file: making the group fails while the shortcuts are made,
  // and its message shows what has been done by then.
  WriteBytes(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Velk", "not a folder");
  Responder user;
  user.expect("インストールを開始します。", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  bool nothingElseYet = false;
  bool cancelDisabled = false;
  CInstDlg dialog;
  // When this failure message shows, nothing else has been registered yet and cancel is already
  // disabled. The callback records both facts, and the checks come after the run.
  user.expect("の作成に失敗しました。", IDOK, [&](const Prompt &) {
    nothingElseYet = !FileExists(std::string(kInstDir) + "uninst.inf") && valueOf(kProductKey, "setup_data").empty() &&
                     valueOf(kUninstallKey, "DisplayName").empty();
    // From here on a cancel could no longer undo anything.
    cancelDisabled = !IsWindowEnabled(GetDlgItem(dialog.hwnd(), IDC_INST_CANCEL));
  });
  // The completion message still follows, because the failed group stops nothing that comes after
  // it.
  user.expect(kDone, IDOK);
  EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
              installInto(d, kInstDir, true);
              expectFinalView(d);
              driver::Click(d, IDC_INST_START);
            }),
            IDOK);
  user.verifyAllAnswered();
  EXPECT_TRUE(nothingElseYet);
  EXPECT_TRUE(cancelDisabled);
  // The failure stopped nothing after it.
  EXPECT_EQ(valueOf(kUninstallKey, "DisplayName"), "ヴェルクの冒険");
  EXPECT_EQ(valueOf(kProductKey, "setup_data"), kInstDir);
  EXPECT_TRUE(FileExists(std::string(kInstDir) + "uninst.inf"));
}

TEST_F(FinishInstTest, FinalTextIsTheSourceReadmeAsItIsOrTheStandardText) {
  struct Case {
    const char *name;
    const char *sourceReadme;   // null: none in the source folder
    const char *installReadme;  // null: none in the install folder before the installation
    std::string expected;
  } cases[] = {
      {"empty readme", "", nullptr, ""},
      {"no readme", nullptr, nullptr, kStandardText},
      {"readme only in the install folder", nullptr, "別のテキスト", kStandardText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp rebuilds the source folder after cleanUp has removed it, so each case starts from
    // scratch.
    cleanUp();
    SetUp();
    if (c.sourceReadme) WriteBytes(std::string(kSource) + "\\readme.1st", c.sourceReadme);
    if (c.installReadme) {
      MakeFolders("C:\\Velk\\Game");
      WriteBytes(std::string(kInstDir) + "readme.1st", c.installReadme);
    }
    Responder user;
    user.expect("インストールを開始します。", IDYES);
    // When the case makes the install folder beforehand, the installer says the folder already
    // exists instead of offering to create it.
    user.expect(c.installReadme ? "は既に存在します。" : "は存在しません。作成しますか？", IDYES);
    user.expect(kDone, IDOK);
    CInstDlg dialog;
    EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
                installInto(d, kInstDir, true);
                expectFinalView(d);
                EXPECT_EQ(driver::ItemText(d, IDC_FINISH_TEXT), c.expected);
                driver::Click(d, IDC_INST_START);
              }),
              IDOK);
    user.verifyAllAnswered();
  }
}

TEST_F(FinishInstTest, AdditionalInstallationOnlyExtendsUninstInf) {
  // A first installation, registered, with its uninst.inf.
  MakeFolders("C:\\Velk\\Game\\data");
  WriteBytes(std::string(kInstDir) + "data\\a.dat", "a");
  const std::string firstInf =
      "DelFile = \"game.exe\", \"data\\a.dat\";\nProgramGroup = \"C:\\menu\";\nUninstaller = \"uninst.exe\";\n";
  WriteBytes(std::string(kInstDir) + "uninst.inf", firstInf);
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  // sizeof kInstDir includes the terminating NUL, which is stored with the REG_SZ value.
  RegSetValueExA(key, "setup_data", 0, REG_SZ, reinterpret_cast<const BYTE *>(kInstDir), sizeof kInstDir);
  RegCloseKey(key);
  ULONGLONG before = 0;
  ASSERT_TRUE(KeyWriteTime(kProductKey, before));
  // The pause lets any later write to the key get a different write time, so the equality check at
  // 470 would catch one.
  Sleep(50);
  WriteBytes(std::string(kSource) + "\\inst.inf", kAdditiveInf);

  Responder user;
  user.expect("インストールを開始します。", IDYES);
  // Only two prompts appear: there is no folder question and no shortcut dialog.
  user.expect(kAdditiveDone, IDOK);
  CInstDlg dialog;
  EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
              installInto(d, "", false);
              expectFinalView(d);
              driver::Click(d, IDC_INST_START);
            }),
            IDOK);
  user.verifyAllAnswered();
  std::vector<Prompt> prompts = user.prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].caption, "正常終了");

  // The rewritten file starts with a header line and uses CRLF and tab line breaks, with no break
  // at the end. data\a.dat appears once, add\map.dat and its new folder add are appended, and
  // ProgramGroup and Uninstaller are kept from the first file.
  EXPECT_EQ(ReadFileBytes(std::string(kInstDir) + "uninst.inf"),
            "#このファイルには変更を加えないで下さい。アンインストール時に予期せぬ動作をする可能性があります。\r\n"
            "DelFile =\r\n\t\"game.exe\",\r\n\t\"data\\a.dat\",\r\n\t\"add\\map.dat\";\r\n"
            "DelFolder =\r\n\t\"add\";\r\n"
            "ProgramGroup =\r\n\t\"C:\\menu\";\r\n"
            "Uninstaller =\r\n\t\"uninst.exe\";");
  // No shortcut, no Uninstall entry, the product key untouched.
  EXPECT_FALSE(FolderExists(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Velk"));
  EXPECT_FALSE(FolderExists(ShellFolder(CSIDL_PROGRAMS) + "\\Velk"));
  EXPECT_TRUE(ListFiles(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), "*.lnk").empty());
  EXPECT_EQ(valueOf(kUninstallKey, "DisplayName"), "");
  ULONGLONG after = 0;
  ASSERT_TRUE(KeyWriteTime(kProductKey, after));
  // An unchanged write time shows the product key was not written again.
  EXPECT_EQ(after, before);
}

TEST_F(FinishInstTest, APaddedFolderTextOverAPathLongRegistersTheFolderTheFilesWentTo) {
  // Blanks before a folder that fits: the whole text is longer than a path buffer.
  const std::string folder = "C:\\Velk\\" + std::string(200, 'L');
  // 70 blanks plus 208 characters make 278, more than the 259 checked on the next line.
  const std::string padded = std::string(70, ' ') + folder;
  ASSERT_GT(padded.size(), 259u);
  const std::string instDir = folder + "\\";
  Responder user;
  user.expect("インストールを開始します。", IDYES);
  // The text as typed starts with blanks, not a drive, so the free-space question appears here
  // too.
  user.expect("インストールを強行しますか？", IDYES);
  user.expect("は存在しません。作成しますか？", IDYES);
  user.expect(kDone, IDOK);
  CInstDlg dialog;
  EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
              installInto(d, padded, true);
              driver::Click(d, IDC_INST_START);
            }),
            IDOK);
  user.verifyAllAnswered();
  EXPECT_EQ(ReadFileBytes(instDir + "game.exe"), std::string(3000, 'g'));
  EXPECT_EQ(valueOf(kProductKey, "setup_data"), instDir);
  EXPECT_EQ(valueOf(kUninstallKey, "UninstallString"), instDir + "uninst.exe");
  EXPECT_TRUE(FileExists(instDir + "uninst.inf"));
  LinkInfo start = ReadLink(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Velk\\ヴェルクの冒険\\ゲーム開始.lnk");
  EXPECT_EQ(start.target, instDir + "game.exe");
}

TEST_F(FinishInstTest, WhatAnUninstallerNeedsThatCannotBeWrittenIsSaidAfterTheCompletionMessage) {
  const std::string warning =
      "ゲームのインストールは完了しましたが、アンインストールに必要な情報を書き込めませんでした。"
      "このゲームはアンインストーラーで自動的に削除することができません。\n";
  // When both items fail, the registry line comes before the file line, as the "both refused" case
  // expects.
  const std::string registryLine = "\n・Windowsのアンインストール情報をレジストリに登録できませんでした。";
  const std::string fileLine =
      std::string("\n・ファイルを書き込めませんでした。\n\n　ファイル名：\"") + kInstDir + "uninst.inf\"";
  struct Case {
    const char *name;
    bool entryRefused, fileRefused;
    std::string expected;  // empty: no warning
  } cases[] = {
      {"both written", false, false, ""},
      {"uninst.inf refused", false, true, warning + fileLine},
      {"Uninstall entry refused", true, false, warning + registryLine},
      {"both refused", true, true, warning + registryLine + fileLine},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cleanUp();
    SetUp();
    // A folder where uninst.inf should go, and an Uninstall entry that takes no values.
    if (c.fileRefused) MakeFolders(std::string(kInstDir) + "uninst.inf");
    std::unique_ptr<KeyRights> key;
    if (c.entryRefused) {
      key.reset(new KeyRights(kUninstallKey));
      // Restricts the Uninstall key to KEY_READ, so the installer cannot write values under it.
      ASSERT_TRUE(key->apply(KEY_READ, 0));
    }
    Responder user;
    user.expect("インストールを開始します。", IDYES);
    user.expect(c.fileRefused ? "は既に存在します。" : "は存在しません。作成しますか？", IDYES);
    user.expect(kDone, IDOK);
    if (!c.expected.empty()) user.expect("アンインストールに必要な情報を書き込めませんでした", IDOK);
    CInstDlg dialog;
    EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
                installInto(d, kInstDir, true);
                driver::Click(d, IDC_INST_START);
              }),
              IDOK);
    user.verifyAllAnswered();
    // The KeyRights object is released here, before the next case's cleanUp deletes the Uninstall
    // key.
    key.reset();
    std::vector<Prompt> prompts = user.prompts();
    // Three prompts are start, folder and completion. The warning is a fourth prompt, owned by the
    // main dialog, that comes after the completion message.
    ASSERT_EQ(prompts.size(), c.expected.empty() ? 3u : 4u);
    EXPECT_EQ(prompts[2].text, kDone);
    if (c.expected.empty()) continue;
    EXPECT_EQ(prompts[3].text, c.expected);
    EXPECT_EQ(prompts[3].caption, "アンインストール情報の登録エラー");
    EXPECT_EQ(prompts[3].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(prompts[3].owner, prompts[0].owner);
  }
}

TEST_F(FinishInstTest, TheWindowsFolderFileIsCountedAndAFileWithoutACountIsLeftAlone) {
  const std::string disc = "[velk]\r\nfrom=disc\r\n";
  struct Case {
    const char *name;
    const char *before;       // the file in the Windows folder before; null: none
    DWORD countBefore;        // 0: no count
    bool reinstall;           // this product's uninst.inf, listing the file, is in the install folder
    bool cancel;              // the copy is cancelled
    const char *after;        // null: none
    DWORD countAfter;
    bool recorded;
  } cases[] = {
      {"missing", nullptr, 0, false, false, disc.c_str(), 1, true},
      {"another product's, counted", "[other]\r\n", 1, false, false, disc.c_str(), 2, true},
      {"this product's, reinstalled", "[velk]\r\nfrom=old\r\n", 1, true, false, disc.c_str(), 1, true},
      {"the system's, without a count", "[windows]\r\nkept=1\r\n", 0, false, false, "[windows]\r\nkept=1\r\n", 0,
       false},
      {"missing, the copy cancelled", nullptr, 0, false, true, nullptr, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cleanUp();
    SetUp();
    // The same inst.inf with a CopyToWinDir line appended.
    WriteBytes(std::string(kSource) + "\\inst.inf", std::string(kInstInf) + "CopyToWinDir = \"velk.ini\";\n");
    WriteBytes(std::string(kSource) + "\\velk.ini", disc);
    if (c.before != nullptr) WriteBytes(windowsFile(), c.before);
    setSharedCount(c.countBefore);
    if (c.reinstall) {
      MakeFolders(kInstDir);
      WriteBytes(std::string(kInstDir) + "uninst.inf",
                 "VenderName = \"Velk\";\nAppName = \"Game\";\nDelSysfile = \"velk.ini\";\n");
    }
    // A file missing from the source folder: its question is answered with cancel.
    if (c.cancel) DeleteFileA((std::string(kSource) + "\\uninst.exe").c_str());
    Responder user;
    user.expect("インストールを開始します。", IDYES);
    user.expect(c.reinstall ? "は既に存在します。" : "は存在しません。作成しますか？", IDYES);
    if (c.cancel) {
      user.expect("コピー元のファイルが見つかりませんでした。", IDCANCEL);
      user.expect("インストールが中断されました。終了します", IDOK);
    } else {
      user.expect(kDone, IDOK, [&](const Prompt &) {
        // In place when the installation is reported complete, and in uninst.inf as it was counted.
        EXPECT_EQ(windowsFileBytes(), c.after != nullptr ? c.after : "<none>");
        EXPECT_EQ(sharedCount(), c.countAfter);
      });
    }
    CInstDlg dialog;
    // On cancel no final view comes, so the script only starts the installation and confirms the
    // shortcut dialog. The prompts then end the dialog.
    INT_PTR result = runInstaller(dialog, [&](HWND d) {
      if (c.cancel) {
        driver::PostClick(d, IDC_INST_START);
        driver::Click(driver::WaitForDialog("ショートカットの作成"), IDOK);
        return;
      }
      installInto(d, kInstDir, true);
      driver::Click(d, IDC_INST_START);
    });
    EXPECT_EQ(result, c.cancel ? IDCANCEL : IDOK);
    user.verifyAllAnswered();
    EXPECT_EQ(windowsFileBytes(), c.after != nullptr ? c.after : "<none>");
    EXPECT_EQ(sharedCount(), c.countAfter);
    // The file is recorded in settings and in DelSysfile only when it was counted, as in the first
    // three cases.
    EXPECT_EQ(dialog.settings.windowsFileRecorded, c.recorded ? "velk.ini" : "");
    if (c.cancel) continue;
    EXPECT_EQ(ValuesIn(std::string(kInstDir) + "uninst.inf", "DelSysfile"),
              c.recorded ? std::vector<std::string>{"velk.ini"} : std::vector<std::string>{});
  }
}

TEST_F(FinishInstTest, UninstInfNamesTheFoldersTheInstallationFoundAndMade) {
  // Only C:\ was there, two levels are made; or the install folder was there with one of the folders inside it.
  struct Case {
    const char *name;
    bool folderThere;
    std::string existed;
    std::vector<std::string> made;
  } cases[] = {
      {"made two levels", false, "C:\\", {"data", "data\\sound", "movie"}},
      {"there with data in it", true, "C:\\Velk\\Game", {"data\\sound", "movie"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cleanUp();
    SetUp();
    MakeFolders(std::string(kSource) + "\\data\\sound");
    MakeFolders(std::string(kSource) + "\\movie");
    WriteBytes(std::string(kSource) + "\\data\\sound\\s.dat", "s");
    WriteBytes(std::string(kSource) + "\\movie\\m.dat", "m");
    std::string inf = kInstInf;
    const std::string type = "標準 = \"game.exe\", \"data\\a.dat\", \"uninst.exe\";";
    // Replaces the single type line so it also lists files two levels down and in a second
    // top-level folder.
    inf.replace(inf.find(type), type.size(),
                "標準 = \"game.exe\", \"data\\a.dat\", \"data\\sound\\s.dat\", \"movie\\m.dat\", \"uninst.exe\";");
    WriteBytes(std::string(kSource) + "\\inst.inf", inf);
    if (c.folderThere) MakeFolders(std::string(kInstDir) + "data");
    Responder user;
    user.expect("インストールを開始します。", IDYES);
    user.expect(c.folderThere ? "は既に存在します。" : "は存在しません。作成しますか？", IDYES);
    user.expect(kDone, IDOK);
    CInstDlg dialog;
    EXPECT_EQ(runInstaller(dialog, [&](HWND d) {
                installInto(d, kInstDir, true);
                driver::Click(d, IDC_INST_START);
              }),
              IDOK);
    user.verifyAllAnswered();
    const std::string file = std::string(kInstDir) + "uninst.inf";
    EXPECT_EQ(ValuesIn(file, "InstallFolder_Existed"), std::vector<std::string>{c.existed});
    EXPECT_EQ(ValuesIn(file, "DelFolder"), c.made);
  }
}
}  // namespace
