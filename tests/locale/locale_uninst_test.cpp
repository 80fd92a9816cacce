// The real uninst.exe on a system whose code page is 1252: its question and its closing message are
// Japanese, and the folder the closing message names reads as the system names it.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/test_files.h"

namespace {

// "C:\月影", a folder named with cp932 bytes, as the installer would make it from inst.inf.
const char kFolder[] = "C:\\\x8c\x8e\x89\x65";
const wchar_t kFolderRead[] = L"C:\\\x0152\x017d\x2030\x0065";  // those bytes read in code page 1252

std::string builtUninstaller() {
  std::string path = std::string("Z:") + UNINST_EXE;
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

// The message box with this caption, from whichever process shows it (the temporary copy does).
HWND waitForBox(const wchar_t *caption) {
  HWND box = nullptr;
  driver::WaitUntil([&] {
    box = FindWindowW(L"#32770", caption);
    return box != nullptr && IsWindowVisible(box);
  });
  return box;
}

TEST(LocaleUninstaller, QuestionAndClosingMessageReadJapanese) {
  ASSERT_EQ(GetACP(), 1252u);
  struct Case {
    const char *what;
    int answer;           // to the question
    bool savedGame;       // a file the game made stays, and so does the folder
    const wchar_t *closing;  // start of the closing message, or null when there is none
    DWORD code;
  } cases[] = {
      {"declined", IDNO, false, nullptr, 2},
      {"removed, the saved game kept", IDYES, true,
       L"「月影のラビリンス」をコンピューターから削除しました。\n\n削除されなかったファイルが次のフォルダに残っています"
       L"（セーブデータなど）。不要な場合は手動で削除してください。\n",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(kFolder);
    MakeFolders(kFolder);
    const std::string folder = std::string(kFolder) + "\\";
    ASSERT_TRUE(CopyFileA(builtUninstaller().c_str(), (folder + "uninst.exe").c_str(), FALSE));
    // uninst.inf as the installer writes it: cp932 texts.
    char programs[MAX_PATH + 1] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE));
    WriteBytes(folder + "uninst.inf",
               "#このファイルには変更を加えないで下さい。\r\nAppName =\r\n\t\"Tsukikage\";\r\nAppNameW =\r\n"
               "\t\"月影のラビリンス\";\r\nDelFile =\r\n\t\"game.dat\";\r\nProgramGroup =\r\n\t\"" +
                   std::string(programs) + "\";\r\nProgramGroup_Existed =\r\n\t\"" + std::string(programs) +
                   "\";\r\nUninstaller =\r\n\t\"uninst.exe\";\r\nVenderName =\r\n\t\"Hoshimachi\";\r\n");
    WriteBytes(folder + "game.dat", "game");
    if (c.savedGame) WriteBytes(folder + "save.dat", "saved");

    std::string commandLine = "\"" + folder + "uninst.exe\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA((folder + "uninst.exe").c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, "C:\\", &startup, &process));
    CloseHandle(process.hThread);
    HWND question = waitForBox(L"確認");
    EXPECT_EQ(driver::MessageTextW(question),
              L"「月影のラビリンス」をコンピューターから削除します。よろしいですか？");
    if (question != nullptr) PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
    if (c.closing != nullptr) {
      HWND closing = waitForBox(L"アンインストール完了");
      const std::wstring text = driver::MessageTextW(closing);
      EXPECT_EQ(text.substr(0, std::wstring(c.closing).size()), c.closing);
      EXPECT_NE(text.find(kFolderRead), std::wstring::npos) << "the folder as the system reads it";
      if (closing != nullptr) PostMessageW(closing, WM_COMMAND, IDOK, 0);
    }
    DWORD code = 99;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Exists(folder + "game.dat"), c.answer == IDNO);
    RemoveTree(kFolder);
  }
}

}  // namespace
