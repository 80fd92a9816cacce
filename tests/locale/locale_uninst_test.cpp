// The real uninst.exe on a system whose code page is 1252: its question is Japanese.
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/test_files.h"

namespace {

const char kFolder[] = "C:\\LocaleUninst";

std::string builtUninstaller() {
  std::string path = std::string("Z:") + UNINST_EXE;
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST(LocaleUninstaller, AsksInJapaneseAndNoRemovesNothing) {
  ASSERT_EQ(GetACP(), 1252u);
  RemoveTree(kFolder);
  MakeFolders(kFolder);
  const std::string folder = std::string(kFolder) + "\\";
  ASSERT_TRUE(CopyFileA(builtUninstaller().c_str(), (folder + "uninst.exe").c_str(), FALSE));
  // uninst.inf as the installer writes it: cp932 texts.
  WriteBytes(folder + "uninst.inf",
             "#このファイルには変更を加えないで下さい。\r\nAppName =\r\n\t\"Tsukikage\";\r\nAppNameW =\r\n"
             "\t\"月影のラビリンス\";\r\nDelFile =\r\n\t\"game.dat\";\r\nUninstaller =\r\n\t\"uninst.exe\";\r\n"
             "VenderName =\r\n\t\"Hoshimachi\";\r\n");
  WriteBytes(folder + "game.dat", "game");

  std::string commandLine = "\"" + folder + "uninst.exe\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA((folder + "uninst.exe").c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                             "C:\\", &startup, &process));
  CloseHandle(process.hThread);
  // The question comes from the temporary copy the original starts: any process may show it.
  HWND box = nullptr;
  EXPECT_TRUE(driver::WaitUntil([&] {
    box = FindWindowW(L"#32770", L"確認");
    return box != nullptr && IsWindowVisible(box);
  }));
  EXPECT_EQ(driver::MessageTextW(box), L"「月影のラビリンス」をコンピューターから削除します。よろしいですか？");
  if (box != nullptr) PostMessageW(box, WM_COMMAND, IDNO, 0);
  DWORD code = 99;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  else TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 2u);  // nothing removed
  EXPECT_EQ(ReadBytes(folder + "game.dat"), "game");
  RemoveTree(kFolder);
}

}  // namespace
