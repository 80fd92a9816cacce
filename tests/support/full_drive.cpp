/*
 * Fills drive T: with one filler file until writes fail, then shrinks that file so that exactly
 * the requested number of bytes stays free.
 */
#include "tests/support/full_drive.h"

#include <vector>

#include "gtest/gtest.h"

const char kDriveFiller[] = "T:\\filler";

ULONGLONG FreeBytesOnT() {
  ULARGE_INTEGER freeBytes;
  if (!GetDiskFreeSpaceExA("T:\\", nullptr, nullptr, &freeBytes)) return ~0ull;
  return freeBytes.QuadPart;
}

void FillLeaving(ULONGLONG leaveFree) {
  HANDLE filler = CreateFileA(kDriveFiller, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(filler, INVALID_HANDLE_VALUE);
  std::vector<char> chunk(65536, 'f');
  // 64 KiB chunks fill most of the drive quickly; 4 KiB chunks then take the rest, until a write
  // fails or comes up short.
  for (DWORD size : {65536u, 4096u}) {
    DWORD written = 0;
    while (WriteFile(filler, chunk.data(), size, &written, nullptr) && written == size) {
    }
  }
  LARGE_INTEGER end;
  ASSERT_TRUE(GetFileSizeEx(filler, &end));
  ASSERT_EQ(FreeBytesOnT(), 0u) << "T: is full";
  ASSERT_EQ(end.QuadPart % 4096, 0);
  if (leaveFree > 0) {
    // Cutting the file by leaveFree frees that many bytes. With leaveFree 8192, the file shrinks
    // by 8192 and the check below expects 8192 free.
    end.QuadPart -= static_cast<LONGLONG>(leaveFree);
    ASSERT_TRUE(SetFilePointerEx(filler, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(filler));
  }
  CloseHandle(filler);
  ASSERT_EQ(FreeBytesOnT(), leaveFree);
}
