// System folders and the NT test on Wine's NT family.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/setup_log.h"
#include "gtest/gtest.h"
#include "sysinfo/sysinf.h"
#include "tests/support/wow64.h"
#include "sysinfo/sysinf_sources.h"

namespace {

// Returns the variable's value, or an empty string when it is unset or does not fit in MAX_PATH
// bytes; a too-small buffer makes GetEnvironmentVariableA return the size it needs, which is never
// below sizeof value.
std::string environment(const char *name) {
  char value[MAX_PATH] = "";
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value) : std::string();
}

// Asks the shell directly, without creating the folder (last argument FALSE); an empty result
// means the shell had no answer, which the callers assert against.
std::string shellFolder(int csidl) {
  char path[MAX_PATH] = "";
  return SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) ? std::string(path) : std::string();
}

// Shell functions handed to SetSysInfSources: this one never finds a folder, so
// GetProgramFilesPath must fall back to the registry or the Windows drive.
BOOL WINAPI shellWithoutFolders(HWND, LPSTR, int, BOOL) { return FALSE; }
// Answers only the Program Files query, with a path the registry never holds, so getting it back
// shows that the shell was asked first.
BOOL WINAPI shellWithFolders(HWND, LPSTR path, int csidl, BOOL) {
  if (csidl != CSIDL_PROGRAM_FILES) return FALSE;
  std::strcpy(path, "S:\\Shell Programs");
  return TRUE;
}
// Keeps the GetWindowsDirectoryA contract: a buffer that is too small gets the needed size with
// the terminator (11 for "D:\WINDOWS"), otherwise the text is copied and its length without the
// terminator (10) is returned.
UINT WINAPI windowsOnD(LPSTR buffer, UINT size) {
  const char folder[] = "D:\\WINDOWS";
  if (size < sizeof folder) return sizeof folder;
  std::memcpy(buffer, folder, sizeof folder);
  return sizeof folder - 1;
}

const char VERSION_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// Saves the registry's ProgramFilesDir and the sources, and puts both back afterwards.
class ProgramFilesSources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Write access is needed because the tests overwrite and delete ProgramFilesDir.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, VERSION_KEY, 0, KEY_READ | KEY_WRITE, &key_), ERROR_SUCCESS);
    DWORD size = sizeof saved_;
    // size comes back as the byte count actually read, so TearDown writes back exactly the
    // original bytes with their original type; a missing value is only noted in savedFound_.
    savedFound_ = RegQueryValueExA(key_, "ProgramFilesDir", nullptr, &savedType_,
                                   reinterpret_cast<BYTE *>(saved_), &size) == ERROR_SUCCESS;
    savedSize_ = size;
    // SetSysInfSources returns the sources it replaces, so every test starts from the real shell
    // and Windows folder while TearDown can put back whatever was installed before.
    savedSources_ = SetSysInfSources(RealSysInfSources());
  }
  void TearDown() override {
    SetSysInfSources(savedSources_);
    if (savedFound_) {
      RegSetValueExA(key_, "ProgramFilesDir", 0, savedType_, reinterpret_cast<BYTE *>(saved_), savedSize_);
    }
    RegCloseKey(key_);
  }
  // The terminator is written too (size + 1 bytes): "D:\Programme" has 12 characters and is stored
  // as 13 bytes.
  void setValue(DWORD type, const std::string &text) {
    ASSERT_EQ(RegSetValueExA(key_, "ProgramFilesDir", 0, type, reinterpret_cast<const BYTE *>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
  // With a shell that never answers, the result can only come from the registry value or from the
  // drive of the real Windows folder.
  void withoutShell() { SetSysInfSources(SysInfSources{shellWithoutFolders, GetWindowsDirectoryA}); }

  HKEY key_ = nullptr;
  char saved_[MAX_PATH + 2] = "";
  DWORD savedType_ = 0;
  DWORD savedSize_ = 0;
  bool savedFound_ = false;
  SysInfSources savedSources_{};
};

TEST(SysInf, IsWinNTOnTheNtFamily) { EXPECT_TRUE(SysInf::IsWinNT()); }

TEST_F(ProgramFilesSources, RealShellAnswer) {
  const std::string shell = shellFolder(CSIDL_PROGRAM_FILES);
  ASSERT_FALSE(shell.empty());
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), shell.c_str());
  // The shipped 32-bit image on 64-bit Windows is given the folder of 32-bit programs.
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), RunsUnderWow64() ? "C:\\Program Files (x86)" : "C:\\Program Files");
}

TEST_F(ProgramFilesSources, ShellAnswerWinsOverTheRegistry) {
  // Wine's shell itself answers from ProgramFilesDir, so a shell with an answer of its own stands in.
  SetSysInfSources(SysInfSources{shellWithFolders, GetWindowsDirectoryA});
  setValue(REG_SZ, "X:\\Elsewhere");
  // The registry holds X:\Elsewhere, yet the shell's answer is returned.
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "S:\\Shell Programs");
}

TEST_F(ProgramFilesSources, RegistryValueAsStored) {
  withoutShell();
  setValue(REG_SZ, "D:\\Programme");
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "D:\\Programme");
  setValue(REG_EXPAND_SZ, "%SystemDrive%\\プログラム");
  // REG_EXPAND_SZ data comes back byte for byte, with %SystemDrive% left in place; the comparison
  // is between cp932 bytes.
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "%SystemDrive%\\プログラム");  // not expanded
}

TEST_F(ProgramFilesSources, RegistryValueWithoutTerminator) {
  withoutShell();
  // Five bytes without a terminating zero, stored as REG_BINARY: the result still ends after the
  // fifth byte, and the value's type is not checked.
  const char bytes[] = {'E', ':', '\\', 'P', 'F'};
  ASSERT_EQ(RegSetValueExA(key_, "ProgramFilesDir", 0, REG_BINARY, reinterpret_cast<const BYTE *>(bytes),
                           sizeof bytes),
            ERROR_SUCCESS);
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "E:\\PF");
}

TEST_F(ProgramFilesSources, HardWiredOnTheWindowsDrive) {
  withoutShell();
  // With neither a shell answer nor a value, the folder is "Program Files" on the drive of the
  // Windows folder.
  ASSERT_EQ(RegDeleteValueA(key_, "ProgramFilesDir"), ERROR_SUCCESS);
  // The real Windows folder of the prefix is on C:.
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "C:\\Program Files");
  // windowsOnD places the Windows folder on D:, so the drive letter follows that folder.
  SetSysInfSources(SysInfSources{shellWithoutFolders, windowsOnD});
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "D:\\Program Files");
  // An empty value is no folder either.
  setValue(REG_SZ, "");
  EXPECT_STREQ(SysInf::GetProgramFilesPath(), "D:\\Program Files");
}

TEST_F(ProgramFilesSources, TextIsReplacedByTheNextCall) {
  withoutShell();
  setValue(REG_SZ, "D:\\First");
  const char *view = SysInf::GetProgramFilesPath();
  EXPECT_STREQ(view, "D:\\First");
  // The registry is read again on each call: the second call returns the value written after the
  // first one.
  setValue(REG_SZ, "D:\\Second");
  const char *next = SysInf::GetProgramFilesPath();
  EXPECT_STREQ(next, "D:\\Second");
}

TEST(SysInf, ProgramsAndDesktopByTheAllUsersFlag) {
  // Wine's profile layout, as its environment describes it.
  const std::string appData = environment("APPDATA");
  const std::string programData = environment("ProgramData");
  const std::string profile = environment("USERPROFILE");
  const std::string publicFolder = environment("PUBLIC");
  ASSERT_FALSE(appData.empty());
  ASSERT_FALSE(programData.empty());
  ASSERT_FALSE(profile.empty());
  ASSERT_FALSE(publicFolder.empty());

  char folder[MAX_PATH];
  ASSERT_TRUE(SysInf::GetProgramsPath(false, folder));
  EXPECT_STREQ(folder, (appData + "\\Microsoft\\Windows\\Start Menu\\Programs").c_str());
  ASSERT_TRUE(SysInf::GetProgramsPath(true, folder));
  EXPECT_STREQ(folder, (programData + "\\Microsoft\\Windows\\Start Menu\\Programs").c_str());
  ASSERT_TRUE(SysInf::GetDesktopPath(false, folder));
  EXPECT_STREQ(folder, (profile + "\\Desktop").c_str());
  ASSERT_TRUE(SysInf::GetDesktopPath(true, folder));
  EXPECT_STREQ(folder, (publicFolder + "\\Desktop").c_str());
}

// Reads in binary mode so the log's \r\n stays as written; a file that cannot be opened gives an
// empty string, which fails the comparison.
std::string readFile(const char *name) {
  std::string text;
  FILE *file = std::fopen(name, "rb");
  if (file == nullptr) return text;
  char buffer[256];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  std::fclose(file);
  return text;
}

TEST(SysInf, ProgramsPathLeavesItsStepsInTheSetupLog) {
  // The log writes into the current folder: one of this test's own.
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof previous, previous);
  // CreateDirectoryA fails when the folder is already there, so a leftover folder stops the test
  // before logging starts.
  ASSERT_TRUE(CreateDirectoryA("C:\\setuplog_programs", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\setuplog_programs"));
  // The log switch is global and is turned off again before the file is read, so nothing more is
  // appended to it.
  setupLog.enabled = true;

  char folder[MAX_PATH];
  EXPECT_TRUE(SysInf::GetProgramsPath(true, folder));
  SysInfSources real = SetSysInfSources(SysInfSources{shellWithoutFolders, GetWindowsDirectoryA});
  // The per-user Programs folder cannot be found without the shell, so this call logs a failed
  // line instead of an exit line.
  EXPECT_FALSE(SysInf::GetProgramsPath(false, folder));
  EXPECT_FALSE(SysInf::GetDesktopPath(true, folder));  // logs nothing
  SetSysInfSources(real);

  setupLog.enabled = false;
  // One pair per GetProgramsPath call: an entry line, then an exit line on success or a failed
  // line on failure; GetDesktopPath adds nothing.
  EXPECT_EQ(readFile("setuplog.txt"),
            "--- GetProgramsPath()\r\n--- exit GetProgramsPath()\r\n"
            "--- GetProgramsPath()\r\n--- failed: GetProgramsPath()\r\n");
  SetCurrentDirectoryA(previous);
}

}  // namespace
