// The Uninstall entry, read back through the registry and listed by Wine's own uninstaller.
#include <windows.h>

#include <string>

#include "app/inst_settings.h"
#include "config/reg_ctrl.h"
#include "gtest/gtest.h"
#include "tests/register/register_fixture.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"

namespace {
// The Uninstall key under HKEY_LOCAL_MACHINE. The final backslash lets an entry's name be appended
// directly.
const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A value as stored. present stays false when the key or the value is missing, and data keeps the
// raw bytes with any terminator.
struct RegValue {
  bool present = false;
  DWORD type = 0;
  std::string data;
};

// Opens the key read-only and reads into a 1024-byte buffer. A value larger than that fails the
// query and is reported as absent. The handle is closed only after an open that succeeded.
RegValue readValue(const std::string &key, const char *name) {
  RegValue value;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return value;
  char data[1024] = {};
  DWORD size = sizeof data;
  // On success, size holds the byte count actually stored, which is all that is kept.
  if (RegQueryValueExA(handle, name, nullptr, &value.type, reinterpret_cast<BYTE *>(data), &size) == ERROR_SUCCESS) {
    value.present = true;
    value.data.assign(data, size);
  }
  RegCloseKey(handle);
  return value;
}

// Strips every trailing NUL, so "abc\0" and "abc\0\0" both become "abc"; empty data stays empty.
std::string text(const RegValue &value) {
  std::string data = value.data;
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}


// Runs a program of the prefix once and returns what it writes to its standard output (and error).
std::string runOnce(const std::string &commandLine) {
  // The pipe is inheritable so the child can write into it. The read end is then made
  // non-inheritable so that only the parent holds it.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::string();
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  // The child's input is this process's own input.
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  std::string command = commandLine;
  // CreateProcessA may write into its command-line buffer, so a modifiable copy is passed.
  BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
  // The parent closes its copy of the write end at once, so the pipe breaks when the child ends.
  // PeekNamedPipe then fails, which ends the loop.
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    // Bounded: read what arrives until the program has ended and the pipe is drained, 30 s at most.
    DWORD deadline = GetTickCount() + 30000;
    // Output is read whenever it is waiting. Otherwise the loop waits 50 ms for the process, then
    // peeks once more after exit so late output is not lost.
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;
      if (available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr)) break;
        output.append(buffer, got);
        continue;
      }
      if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
        if (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) continue;
        break;
      }
      // Comparing the signed difference keeps the deadline correct across GetTickCount wrapping.
      if (static_cast<LONG>(GetTickCount() - deadline) > 0) {
        ADD_FAILURE() << "still running after 30 s: " << commandLine;
        TerminateProcess(process.hProcess, 1);
        break;
      }
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(readEnd);
  return output;
}

// The same, tried again while it writes nothing: Wine's WOW64 mode now and then fails to start a child of a
// 32-bit program (seen once in a 32-bit run), and the program asked here is Wine's, not the one tested.
std::string runAndCapture(const std::string &commandLine) {
  // Up to three runs, 200 ms apart, stopping at the first that writes anything. A program that
  // writes nothing runs three times and gives an empty string.
  std::string output;
  for (int attempt = 0; attempt < 3 && output.empty(); ++attempt) {
    if (attempt > 0) Sleep(200);
    output = runOnce(commandLine);
  }
  return output;
}

// Each test gets a fresh C:\source folder, made in SetUp and removed with its contents in
// TearDown, and its own settings.
class UninstEntryTest : public testing::Test {
 protected:
  void SetUp() override { source_ = new ScratchFolder("C:\\source"); }
  void TearDown() override { delete source_; }
  bool load(const std::string &infText) { return LoadInstInf(settings, source_->path(), infText); }

  ScratchFolder *source_ = nullptr;
  InstSettings settings;
};

// The key name is VenderName, a hyphen and AppName. DisplayName comes from AppNameW, and
// UninstallString is the folder plus Uninstaller. Values already under the key survive.
TEST_F(UninstEntryTest, KeyIsVendorHyphenAppAndItsValuesReadBackKeepingWhatWasThere) {
  const std::string key = std::string(kUninstallRoot) + "Velk-Game";
  ASSERT_TRUE(load("VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"ヴェルクの冒険\";\n"
                   "Uninstaller = \"uninst.exe\";\n"));
  // A number value and a text value already under the key, neither of them the installer's.
  HKEY handle = nullptr;
  // A DWORD and a text are written first, so the test can show that registering leaves both as
  // they were.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  DWORD version = 12345;
  RegSetValueExA(handle, "VersionMajor", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&version), sizeof version);
  // 10 bytes: the nine characters of "Velk Soft" and the terminator.
  RegSetValueExA(handle, "Comments", 0, REG_SZ, reinterpret_cast<const BYTE *>("Velk Soft"), 10);
  RegCloseKey(handle);

  EXPECT_TRUE(settings.registerUninstInfo("C:\\Velk\\Game\\"));

  RegValue name = readValue(key, "DisplayName");
  EXPECT_EQ(name.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(text(name), "ヴェルクの冒険");
  RegValue command = readValue(key, "UninstallString");
  EXPECT_EQ(command.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(text(command), "C:\\Velk\\Game\\uninst.exe");
  RegValue kept = readValue(key, "VersionMajor");
  ASSERT_TRUE(kept.present);
  EXPECT_EQ(kept.type, static_cast<DWORD>(REG_DWORD));
  // The kept number must still be exactly four bytes before it is read as a DWORD.
  ASSERT_EQ(kept.data.size(), sizeof(DWORD));
  EXPECT_EQ(*reinterpret_cast<const DWORD *>(kept.data.data()), 12345u);
  EXPECT_EQ(text(readValue(key, "Comments")), "Velk Soft");
  DeleteKey(key);
}

// When VenderName or AppName is missing, its side of the hyphen is empty, giving "-Game" or
// "Velk-".
TEST_F(UninstEntryTest, MissingNamesLeaveTheirPartEmpty) {
  struct Case {
    const char *inf;
    const char *keyName;
    const char *uninstallString;
  } cases[] = {
      {"AppName = \"Game\";\nAppNameW = \"名前\";\nUninstaller = \"uninst.exe\";\n", "-Game", "C:\\Velk\\Game\\uninst.exe"},
      {"VenderName = \"Velk\";\nAppNameW = \"名前\";\nUninstaller = \"uninst.exe\";\n", "Velk-", "C:\\Velk\\Game\\uninst.exe"},
      // Without an uninstaller name the command is the install folder alone.
      {"VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"名前\";\n", "Velk-Game", "C:\\Velk\\Game\\"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keyName);
    InstSettings fresh;
    ASSERT_TRUE(LoadInstInf(fresh, source_->path(), c.inf));
    // The return value is not checked here; only what lands in the registry is.
    fresh.registerUninstInfo("C:\\Velk\\Game\\");
    const std::string key = std::string(kUninstallRoot) + c.keyName;
    EXPECT_EQ(text(readValue(key, "DisplayName")), "名前");
    EXPECT_EQ(text(readValue(key, "UninstallString")), c.uninstallString);
    DeleteKey(key);
  }
}

// Checks for a four-byte REG_DWORD. A value of any other size reads as 0xFFFFFFFF, so a missing
// value cannot pass as a small number.
DWORD number(const RegValue &value) {
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value.data.size(), sizeof(DWORD));
  return value.data.size() == sizeof(DWORD) ? *reinterpret_cast<const DWORD *>(value.data.data()) : 0xFFFFFFFFu;
}

// Each file's size is cut to whole KB before summing: 3172 bytes gives 3, 1500 gives 1 and 900
// gives 0, for 4. Summing the bytes first would give 5572, which is 5.
TEST_F(UninstEntryTest, TheListShowsPublisherIconFolderSizeAndTheQuietCommandOfAWellKeptProgram) {
  const std::string key = std::string(kUninstallRoot) + "Velk-Game";
  ASSERT_TRUE(load("VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"ヴェルクの冒険\";\n"
                   "Uninstaller = \"uninst.exe\";\n"));
  ScratchFolder install("C:\\Velk Soft\\Game");
  // 3 KB + 1 KB (1,500 bytes counted as whole KB) + 0 KB; a repeated entry counts once.
  WriteBytes(install.path() + "\\game.exe", std::string(3 * 1024 + 100, 'g'));
  MakeFolders(install.path() + "\\data");
  WriteBytes(install.path() + "\\data\\a.dat", std::string(1500, 'a'));
  WriteBytes(install.path() + "\\uninst.exe", std::string(900, 'u'));
  settings.chosenType.entries = {"game.exe", "data\\a.dat", "uninst.exe", "data\\a.dat"};
  const std::string folder = install.path() + "\\";

  EXPECT_TRUE(settings.registerUninstInfo(folder.c_str()));
  EXPECT_EQ(text(readValue(key, "Publisher")), "Velk");
  EXPECT_EQ(text(readValue(key, "DisplayIcon")), folder + "game.exe");
  EXPECT_EQ(text(readValue(key, "InstallLocation")), folder);
  // The quiet command is the uninstaller's full path in quotes, followed by /S.
  EXPECT_EQ(text(readValue(key, "QuietUninstallString")), "\"" + folder + "uninst.exe\" /S");
  EXPECT_EQ(number(readValue(key, "EstimatedSize")), 4u);
  EXPECT_EQ(number(readValue(key, "NoModify")), 1u);
  EXPECT_EQ(number(readValue(key, "NoRepair")), 1u);

  // An additional installation adds its KB and changes nothing else.
  InstSettings addOn;
  ASSERT_TRUE(LoadInstInf(addOn, source_->path(), "VenderName = \"Velk\";\nAppName = \"Game\";\n"
                                                  "AppNameW = \"追加ディスク\";\nUninstaller = \"other.exe\";\n"));
  // The add-on's 10 KB raises the estimate from 4 to 14. Its own AppNameW and Uninstaller do not
  // replace the first installation's values.
  addOn.additive = true;
  WriteBytes(install.path() + "\\extra.dat", std::string(10 * 1024, 'e'));
  addOn.chosenType.entries = {"extra.dat"};
  EXPECT_TRUE(addOn.registerUninstInfo(folder.c_str()));
  EXPECT_EQ(number(readValue(key, "EstimatedSize")), 14u);
  EXPECT_EQ(text(readValue(key, "DisplayName")), "ヴェルクの冒険");
  EXPECT_EQ(text(readValue(key, "UninstallString")), folder + "uninst.exe");
  EXPECT_EQ(text(readValue(key, "DisplayIcon")), folder + "game.exe");
  DeleteKey(key);

  // Without an entry to add to, an additional installation makes none.
  EXPECT_FALSE(addOn.registerUninstInfo(folder.c_str()));
  // Once the key was deleted, the additional installation returned false and did not recreate it.
  HKEY none = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &none), ERROR_SUCCESS);
}

// A DWORD round-trips at 4000000000, above the signed range. Text and number reads refuse each
// other's type, and a failed getNumber leaves 0 in its output. A setNumber through a reader opened
// in read mode fails, and the stored value stays.
TEST(RegCtrlNumbers, NumbersAreReadSetAndStoredAsDwordsBesideTheTexts) {
  const std::string key = "SOFTWARE\\InstTest\\Numbers";
  RegCtrl writer;
  ASSERT_TRUE(writer.open(key.c_str(), MODE_UPDATE, HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(writer.setNumber("Size", 4000000000u));
  EXPECT_TRUE(writer.set("Name", "名前"));
  ASSERT_TRUE(writer.close(true));

  RegCtrl reader;
  ASSERT_TRUE(reader.open(key.c_str(), MODE_READ, HKEY_LOCAL_MACHINE));
  DWORD size = 0;
  EXPECT_TRUE(reader.getNumber("Size", size));
  EXPECT_EQ(size, 4000000000u);
  std::string name;
  EXPECT_FALSE(reader.get("Size", name));  // a number is no text
  EXPECT_TRUE(reader.get("Name", name));
  EXPECT_FALSE(reader.getNumber("Name", size));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(reader.setNumber("Size", 1));  // read mode changes nothing
  EXPECT_EQ(number(readValue(key, "Size")), 4000000000u);
  DeleteKey(key);
  // Removes the parent key, which is now empty.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\InstTest");
}

TEST_F(UninstEntryTest, WinesUninstallerListsTheEntryByItsDisplayName) {
  ASSERT_TRUE(load("VenderName = \"Velk\";\nAppName = \"Game\";\nAppNameW = \"ヴェルクの冒険\";\n"
                   "Uninstaller = \"uninst.exe\";\n"));
  // The entry must be absent before registering, so a leftover from another run cannot pass the
  // check below.
  EXPECT_EQ(runAndCapture("uninstaller.exe --list").find("Velk-Game|||"), std::string::npos);
  settings.registerUninstInfo("C:\\Velk\\Game\\");
  std::string listed = runAndCapture("uninstaller.exe --list");
  // One line per entry: the key name, "|||", the display name, in the console's code page (cp932 here).
  EXPECT_NE(listed.find("Velk-Game|||ヴェルクの冒険\r\n"), std::string::npos) << Utf8FromCp932(listed);
  // The entry is removed again so it does not show up in later lists.
  DeleteKey(std::string(kUninstallRoot) + "Velk-Game");
}
}  // namespace
