// The system family as a program that carries the installer's manifest sees it. The manifest's
// supportedOS entries make Windows 8.1 and later report their true version (without them, 6.2); the
// start-up's questions (NT or the 95 family, wide texts or not, which free-space call) keep their answers.
#include <windows.h>

#include "copy/drive_space.h"
#include "framework/ui_text.h"
#include "gtest/gtest.h"
#include "sysinfo/sysinf.h"

#ifndef EXPECTED_NT
#error "the test program says which family it runs under"
#endif

namespace {

TEST(ManifestFamily, TheManifestIsInForceAndTheFamilyIsTheSame) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExA(&version));
  EXPECT_EQ(version.dwMajorVersion, static_cast<DWORD>(EXPECTED_MAJOR))
      << version.dwMajorVersion << "." << version.dwMinorVersion
      << ": a Windows 10 that reports 6.2 has not read the manifest's supportedOS";
  EXPECT_EQ(version.dwPlatformId,
            static_cast<DWORD>(EXPECTED_NT ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS));
  EXPECT_EQ(SysInf::IsWinNT(), EXPECTED_NT == 1);
  EXPECT_EQ(UseWideTexts(), EXPECTED_NT == 1);
}

TEST(ManifestFamily, FreeSpaceIsAnsweredBeyondTwoGigabytes) {
  // T: is an empty 5 GB tmpfs: only GetDiskFreeSpaceExA sees all of it (NT, and 98 with its build >= 1000).
  DWORD kb = 0;
  ASSERT_TRUE(getDiskFreeKB("T:\\Games\\Title", &kb));
  EXPECT_EQ(kb, 5u * 1024u * 1024u);
}

}  // namespace
