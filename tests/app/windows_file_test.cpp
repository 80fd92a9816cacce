// The CopyToWinDir file without the dialog, so that the shipped 32-bit build runs it too: the Windows folder
// is the same for every program of a 64-bit Windows, while the shared-file count goes to the registry view of
// the program's own build, where its uninstaller, of the same build, looks.
#include <windows.h>

#include <string>

#include "app/inst_settings.h"
#include "config/shared_count.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/wow64.h"

namespace {

const char kSharedKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The count of path in one view of the registry (KEY_WOW64_32KEY or KEY_WOW64_64KEY); 0 when none.
DWORD countInView(const std::string &path, REGSAM view) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return 0;
  DWORD count = 0, size = sizeof count, type = 0;
  if (RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&count), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    count = 0;
  RegCloseKey(key);
  return count;
}

TEST(WindowsFolderFile, IsCopiedIntoTheWindowsFolderAndCountedInTheViewOfItsBuild) {
  const std::string source = "C:\\winfile_src";
  const std::string instDir = "C:\\winfile_dest\\";
  fixture::FreshFolder(source);
  fixture::WriteBytes(source + "\\velk32.ini", "[velk]\r\nbits=32\r\n");
  fixture::WriteInstInf(source, "AppName = \"Game\";\nVenderName = \"Velk\";\nCopyToWinDir = \"velk32.ini\";\n");
  InstSettings settings;
  InstTypeList types;
  ASSERT_EQ(settings.loadInstInf((source + "\\inst.inf").c_str(), types), 0);
  char windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  const std::string target = std::string(windows) + "\\velk32.ini";

  EXPECT_TRUE(settings.copyWindowsFile(source + "\\", instDir.c_str()));
  EXPECT_EQ(fixture::ReadBytes(target), "[velk]\r\nbits=32\r\n");
  EXPECT_EQ(settings.windowsFileRecorded, "velk32.ini");
  EXPECT_EQ(SharedFileCount(target), 1u);
  const bool wow64 = RunsUnderWow64();
  EXPECT_EQ(countInView(target, wow64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY), 1u);
  EXPECT_EQ(countInView(target, wow64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY), 0u);

  ForgetSharedFile(target);
  DeleteFileA(target.c_str());
  fixture::RemoveTree(source);
}

}  // namespace
