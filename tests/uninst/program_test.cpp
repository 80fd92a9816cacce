// The real uninst.exe, started as a script or the list of programs would start it: its temporary
// copy does the work and is gone afterwards, the original's file goes too, and the exit code says
// what happened.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "framework/ui_text.h"
#include "gtest/gtest.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"
#include "tests/uninst/removal_fixture.h"
#include "uninst/uninstallation.h"

namespace {

std::string builtUninstaller() {
  std::string path = std::string("Z:") + UNINST_EXE;
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

std::vector<std::string> tempCopies() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((std::string(temp) + "uns*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Whether a temporary copy still runs: its file may be gone a moment before its process has ended.
bool copyStillRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry)) {
    const std::string name = entry.szExeFile;
    found = name.size() > 7 && lstrcmpiA(name.substr(0, 3).c_str(), "uns") == 0 &&
            lstrcmpiA(name.substr(name.size() - 4).c_str(), ".tmp") == 0;
  }
  CloseHandle(snapshot);
  return found;
}

// Starts the program with arguments and returns its process handle (null when it did not start).
HANDLE start(const std::string &program, const std::string &arguments) {
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &startup,
                      &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The exit code; -1 when the program did not end within a minute (it hangs).
int finish(HANDLE process) {
  if (process == nullptr) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  else TerminateProcess(process, 99);
  CloseHandle(process);
  return static_cast<int>(code);
}

void installRealUninstaller(const FullInstall &install) {
  const std::string target = install.path("uninst.exe");
  ASSERT_TRUE(CopyFileA(builtUninstaller().c_str(), target.c_str(), FALSE)) << builtUninstaller();
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);  // as copied from a disc
}

// The installer's journal of the product as the uninstaller may find it.
enum Journal {
  NO_JOURNAL,
  UNFINISHED_RUN,  // a change announced, the run neither completed nor undone
  COMPLETED_RUN,   // a change, then the mark of a completed run
};

// Leaves the journal a run of the installer would have left; returns its bytes ("" for none).
std::string leaveJournal(FullInstall &install, Journal journal) {
  if (journal == NO_JOURNAL) return std::string();
  std::vector<JournalRecord> records = {{kJournalHeader, "1"}, {"new", install.path("hyouji.exe")}};
  if (journal == COMPLETED_RUN) records.push_back({kJournalDone});
  install.writeJournal(records);
  return ReadBytes(install.journal);
}

TEST(UninstallerProgram, SilentRunsGiveTheExitCodeOfWhatHappened) {
  ASSERT_TRUE(tempCopies().empty());
  struct Case {
    const char *what;
    const char *playerFile;  // a file the game made, or null
    bool removeInf;
    bool cutInf;
    Journal journal;
    int code;
  } cases[] = {
      {"everything recorded", nullptr, false, false, NO_JOURNAL, UNINST_ALL_REMOVED},
      {"a saved game stays", "save\\save01.dat", false, false, NO_JOURNAL, UNINST_SOMETHING_LEFT},
      {"no uninst.inf", nullptr, true, false, NO_JOURNAL, UNINST_NOTHING_DONE},
      {"an uninst.inf cut off in the middle", nullptr, false, true, NO_JOURNAL, UNINST_NOTHING_DONE},
      {"an interrupted installation awaits the installer", nullptr, false, false, UNFINISHED_RUN, UNINST_NOTHING_DONE},
      {"the journal of a completed installation", nullptr, false, false, COMPLETED_RUN, UNINST_ALL_REMOVED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FullInstall install;
    installRealUninstaller(install);
    if (c.playerFile != nullptr) install.file(c.playerFile, "saved");
    if (c.removeInf) DeleteFileA(install.path("uninst.inf").c_str());
    if (c.cutInf) {
      const std::string whole = ReadBytes(install.path("uninst.inf"));
      WriteBytes(install.path("uninst.inf"), whole.substr(0, whole.size() / 2));
    }
    const std::string journal = leaveJournal(install, c.journal);
    HANDLE process = start(install.path("uninst.exe"), "/S");
    ASSERT_NE(process, nullptr) << "cannot start the uninstaller: error " << GetLastError();
    EXPECT_EQ(finish(process), c.code);
    // The journal is the installer's: the uninstaller only reads it.
    if (c.journal != NO_JOURNAL) {
      EXPECT_EQ(ReadBytes(install.journal), journal);
    }
    if (c.code == UNINST_NOTHING_DONE) {
      if (c.removeInf) {
        EXPECT_TRUE(Exists(install.path("uninst.exe")));
        EXPECT_TRUE(Exists(install.path("data\\system.dat")));
        EXPECT_TRUE(Exists(install.path("hyouji.exe")));
        EXPECT_TRUE(KeyExists(install.uninstallKey));
      } else {
        install.expectUntouched();
      }
    } else {
      EXPECT_FALSE(Exists(install.path("hyouji.exe")));
      EXPECT_FALSE(Exists(install.group));
      EXPECT_FALSE(KeyExists(install.uninstallKey));
      // The original's file goes once it has ended, right after the copy handed it the result.
      EXPECT_TRUE(driver::WaitUntil([&] { return !Exists(install.path("uninst.exe")); }));
      if (c.playerFile != nullptr) {
        EXPECT_EQ(ReadBytes(install.path(c.playerFile)), "saved");
      } else {
        EXPECT_TRUE(driver::WaitUntil([&] { return !Exists(install.folder()); }));
      }
    }
    // The temporary copy is removed when it ends; the next case starts only once it has ended.
    EXPECT_TRUE(driver::WaitUntil([] { return tempCopies().empty(); })) << tempCopies().size() << " copies left";
    EXPECT_TRUE(driver::WaitUntil([] { return !copyStillRuns(); })) << "a temporary copy still runs";
  }
}

// The text of a message box of another process, once it shows; empty when none shows in time.
std::string boxText(const char *caption) {
  HWND box = nullptr;
  // Shown only once its text is in place.
  if (!driver::WaitUntil([&] { return (box = FindWindowA("#32770", caption)) != nullptr && IsWindowVisible(box); }))
    return std::string();
  // Read as the box holds it (UTF-16): the A functions of a 32-bit process under Wine's WOW64 convert
  // through UTF-8, not the system's code page.
  return TextFromWide(driver::MessageTextW(box));
}

void answer(const char *caption, int button) { PostMessageA(FindWindowA("#32770", caption), WM_COMMAND, button, 0); }

TEST(UninstallerProgram, ARefusalSaysWhyAndRemovesNothing) {
  struct Case {
    const char *what;
    bool removeInf;
    Journal journal;
    const char *caption;
    std::string text;  // with <inf> for the path of uninst.inf
  } cases[] = {
      {"no uninst.inf", true, NO_JOURNAL, "エラー",
       "アンインストール情報が見つからないか、読み込めません。何も削除しませんでした。\n"
       "ファイル名：\"<inf>\""},
      {"an interrupted installation awaits the installer", false, UNFINISHED_RUN, "アンインストールできません",
       "前回のインストールが完了しないまま終了しています。ゲームのディスクからインストーラー（inst.exe）を"
       "もう一度起動すると、コンピューターがインストール前の状態に戻ります。その後でアンインストールしてください。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FullInstall install;
    installRealUninstaller(install);
    if (c.removeInf) DeleteFileA(install.path("uninst.inf").c_str());
    leaveJournal(install, c.journal);
    std::string text = c.text;
    const size_t inf = text.find("<inf>");
    if (inf != std::string::npos) text.replace(inf, 5, install.path("uninst.inf"));
    HANDLE process = start(install.path("uninst.exe"), "");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(boxText(c.caption), text);
    answer(c.caption, IDOK);
    EXPECT_EQ(finish(process), UNINST_NOTHING_DONE);
    if (c.removeInf) {
      EXPECT_TRUE(Exists(install.path("uninst.exe")));
      EXPECT_TRUE(Exists(install.path("hyouji.exe")));
      EXPECT_TRUE(KeyExists(install.uninstallKey));
    } else {
      install.expectUntouched();
    }
    EXPECT_TRUE(tempCopies().empty());  // nothing was handed over
  }
}

TEST(UninstallerProgram, NoToTheQuestionRemovesNothing) {
  FullInstall install;
  installRealUninstaller(install);
  HANDLE process = start(install.path("uninst.exe"), "");
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(boxText("確認"), "「表示テスト」をコンピューターから削除します。よろしいですか？");
  answer("確認", IDNO);
  EXPECT_EQ(finish(process), UNINST_NOTHING_DONE);
  EXPECT_TRUE(Exists(install.path("uninst.exe")));
  EXPECT_TRUE(Exists(install.path("hyouji.exe")));
  EXPECT_TRUE(Exists(install.group + "\\表示テスト.lnk"));
  EXPECT_TRUE(KeyExists(install.uninstallKey));
  EXPECT_TRUE(driver::WaitUntil([] { return tempCopies().empty(); })) << tempCopies().size() << " copies left";
}

TEST(UninstallerProgram, AnUninstallerInAFolderBelowFindsItsInstallation) {
  FullInstall install;
  DeleteFileA(install.path("uninst.exe").c_str());
  const std::string program = install.path("tools\\uninst.exe");
  MakeFolders(install.path("tools"));
  ASSERT_TRUE(CopyFileA(builtUninstaller().c_str(), program.c_str(), FALSE));
  std::string inf = ReadBytes(install.path("uninst.inf"));
  const std::string was = "Uninstaller =\r\n\t\"uninst.exe\"";
  ASSERT_NE(inf.find(was), std::string::npos);
  inf.replace(inf.find(was), was.size(), "Uninstaller =\r\n\t\"tools\\uninst.exe\";\r\nDelFolder =\r\n\t\"tools\"");
  WriteBytes(install.path("uninst.inf"), inf);
  EXPECT_EQ(finish(start(program, "/S")), UNINST_ALL_REMOVED);
  EXPECT_FALSE(Exists(install.path("hyouji.exe")));
  EXPECT_FALSE(KeyExists(install.uninstallKey));
  EXPECT_TRUE(driver::WaitUntil([&] { return !Exists(install.folder()); }));
  EXPECT_TRUE(driver::WaitUntil([] { return tempCopies().empty() && !copyStillRuns(); }));
}

TEST(UninstallerProgram, TwoRunsAtOnceOneRemovesTheOtherRefuses) {
  FullInstall install;
  installRealUninstaller(install);
  HANDLE first = start(install.path("uninst.exe"), "/S");
  HANDLE second = start(install.path("uninst.exe"), "/S");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  int codes[] = {finish(first), finish(second)};
  std::sort(std::begin(codes), std::end(codes));
  EXPECT_EQ(codes[0], UNINST_ALL_REMOVED);
  EXPECT_EQ(codes[1], UNINST_NOTHING_DONE);
  // The one that said everything is gone told the truth.
  EXPECT_FALSE(Exists(install.path("uninst.exe")));
  EXPECT_FALSE(Exists(install.folder()));
  EXPECT_TRUE(driver::WaitUntil([] { return tempCopies().empty() && !copyStillRuns(); }));
}

TEST(UninstallerProgram, AFolderHeldByAnotherProgramIsReportedAsLeft) {
  FullInstall install;
  installRealUninstaller(install);
  // A program whose current folder is the install folder, as a command prompt opened there.
  std::string commandLine = "\"" + WindowsPath() + "\\notepad.exe\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION holder = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, install.folder().c_str(),
                             &startup, &holder));
  WaitForInputIdle(holder.hProcess, 10000);
  const int code = finish(start(install.path("uninst.exe"), "/S"));
  const bool folderStayed = Exists(install.folder());
  TerminateProcess(holder.hProcess, 0);
  WaitForSingleObject(holder.hProcess, 10000);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  EXPECT_TRUE(folderStayed);
  EXPECT_EQ(code, UNINST_SOMETHING_LEFT);
  EXPECT_FALSE(Exists(install.path("hyouji.exe")));
  EXPECT_TRUE(driver::WaitUntil([&] { return !Exists(install.path("uninst.exe")); }));
  EXPECT_TRUE(driver::WaitUntil([] { return tempCopies().empty() && !copyStillRuns(); }));
}

}  // namespace
