// A disc whose file names are Japanese, installed on a system whose code page is not 932. The disc is
// made as a Joliet CD or a folder gives it: Unicode names, written here through the wide functions with
// wide literals. inst.inf names the files in cp932; the installer must find them there, and put every
// file at the bytes of inst.inf in the system's code page, where the game (an ANSI program) looks.
// Two names have 0x5C as the second byte of a character (ソ, 表).
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/test_files.h"
#include "uninst/remover.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

const char kVender[] = "ほしまち工房";
const char kApp[] = "Tsukikage";
const wchar_t kCaption[] = L"月影のラビリンス インストーラー";

struct DiscFile {
  const char *entry;      // as inst.inf names it (cp932)
  const wchar_t *onDisc;  // the name the disc gives
  std::string bytes;
};

std::string ShellFolder(int csidl) {
  char folder[MAX_PATH] = {};
  return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) ? folder : "";
}

std::string WindowsFolder() {
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, MAX_PATH);
  return folder;
}

std::wstring SizeText(DWORD kb) {
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%.2f [MB]", kb / 1024.0);
  return text;
}

void Answer(const wchar_t *caption, int button) {
  HWND box = driver::WaitForDialogW(caption);
  ASSERT_NE(box, nullptr) << "no message box captioned as expected";
  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
  driver::WaitForClose(box);
}

class JapaneseDiscNames : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetACP(), 932u);
    const std::string disc = fixture::DriveFolder('d');
    fixture::FreshFolder(disc);
    discW_ = std::wstring(disc.begin(), disc.end());  // the drive folder's path is ASCII
    ASSERT_TRUE(CreateDirectoryW((discW_ + L"\\ソフト").c_str(), nullptr));
    fixture::WriteInstInf(
        disc, std::string("VenderName = \"") + kVender + "\";\r\nAppName = \"" + kApp +
                  "\";\r\nAppNameW = \"月影のラビリンス\";\r\nImage = \"表紙.bmp\";\r\n"
                  "InstType = {\"フル\"};\r\n"
                  "フル = {\"ゲーム.exe\", \"はじめに.txt\", \"ソフト\\表.dat\", \"ソフト\\ソース.txt\"};\r\n"
                  "InstTypeDesc = {\"すべて\"};\r\nCopyToWinDir = \"月影設定.ini\";\r\n");
    files_ = {{"ゲーム.exe", L"ゲーム.exe", fixture::Bytes(300 * 1024, 'g')},
              {"はじめに.txt", L"はじめに.txt", "はじめに\r\n"},
              {"ソフト\\表.dat", L"ソフト\\表.dat", fixture::Bytes(200 * 1024, 'h')},
              {"ソフト\\ソース.txt", L"ソフト\\ソース.txt", fixture::Bytes(50 * 1024, 's')}};
    for (const DiscFile &file : files_) WriteBytesW(discW_ + L"\\" + file.onDisc, file.bytes);
    WriteBytesW(discW_ + L"\\表紙.bmp", fixture::SmallBitmap());
    WriteBytesW(discW_ + L"\\月影設定.ini", "[設定]\r\n");
    WriteBytesW(discW_ + L"\\readme.1st", "ありがとうございます。\r\n");
    programFiles_ = ShellFolder(CSIDL_PROGRAM_FILES);
    instDir_ = programFiles_ + "\\" + kVender + "\\" + kApp + "\\";
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    fixture::RemoveTree(programFiles_ + "\\" + kVender);
    fixture::RemoveTree(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\" + kVender);
    DeleteFileA((ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\月影のラビリンス.lnk").c_str());
    DeleteFileA((WindowsFolder() + "\\月影設定.ini").c_str());
    fixture::SetRegistered(kVender, kApp, "");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE,
                  (std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kVender + "-" + kApp)
                      .c_str());
  }

  std::wstring discW_;
  std::string programFiles_;
  std::string instDir_;
  std::vector<DiscFile> files_;
};

TEST_F(JapaneseDiscNames, InstallCompletelyAndLieWhereTheGameLooks) {
  CInstDlg dialog;
  bool pictureShown = false;
  std::wstring needed;
  INT_PTR result = fixture::RunInstaller(dialog, {"-", "D:\\"}, [&] {
    HWND d = driver::WaitForDialogW(kCaption);
    ASSERT_NE(d, nullptr);
    pictureShown = SendDlgItemMessageW(d, IDC_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    needed = driver::ItemTextW(d, IDC_NEEDCAP);
    driver::PostClick(d, IDC_INST_START);
    Answer(L"確認", IDYES);  // start?
    Answer(L"確認", IDYES);  // make the folder?
    HWND s = driver::WaitForDialogW(L"ショートカットの作成");
    ASSERT_NE(s, nullptr);
    driver::PostClick(s, IDOK);
    // Any question about a file not found on the disc would come here instead, and fail the wait.
    Answer(L"正常終了", IDOK);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ItemTextW(d, IDC_INST_START) == L"終了"; }, 30000));
    EXPECT_EQ(driver::ItemTextW(d, IDC_FINISH_TEXT), L"ありがとうございます。\r\n");
    driver::Click(d, IDC_INST_START);
  }, 60000);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(pictureShown) << "the Image bitmap with a Japanese name was not loaded";
  EXPECT_EQ(needed, SizeText(300 + 0 + 200 + 50));

  // The game opens its files with the bytes of inst.inf, through the A functions.
  for (const DiscFile &file : files_)
    EXPECT_TRUE(fixture::ReadBytes(instDir_ + file.entry) == file.bytes) << file.entry;
  EXPECT_EQ(fixture::ReadBytes(WindowsFolder() + "\\月影設定.ini"), "[設定]\r\n");
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), instDir_);

  // The uninstaller reads what the installer recorded in this code page and removes all of it: every
  // folder the installation made, its group, its shortcuts, its Windows-folder file and its keys.
  UninstPlan plan;
  const std::string uninstInf = fixture::ReadBytes(instDir_ + "uninst.inf");
  ASSERT_EQ(plan.load(instDir_), PLAN_READY) << uninstInf;
  Remover remover(true);
  Uninstallation work(plan, remover);
  work.runAll();
  EXPECT_EQ(work.exitCode(), UNINST_ALL_REMOVED) << work.closingText();
  // Seen once in a loaded run and not since: the vendor folder stayed. What is left in it says why.
  std::string left;
  for (const std::string &line : TreeSnapshot(programFiles_ + "\\" + kVender)) left += "\n  " + line;
  EXPECT_FALSE(fixture::IsFolder(programFiles_ + "\\" + kVender))
      << "left:" << left << "\nuninst.inf was:\n" << uninstInf << "\nclosing: " << work.closingText();
  EXPECT_FALSE(fixture::IsFolder(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\" + kVender));
  EXPECT_FALSE(fixture::Exists(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\月影のラビリンス.lnk"));
  EXPECT_FALSE(fixture::Exists(WindowsFolder() + "\\月影設定.ini"));
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "");
  EXPECT_TRUE(fixture::IsFolder(programFiles_));
}

}  // namespace
