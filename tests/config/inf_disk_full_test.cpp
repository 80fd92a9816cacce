// Saving an inf file onto a device that runs out of space: drive T: is a small tmpfs that a filler file
// fills up, so that the writes really fail.
#include <windows.h>

#include <string>
#include <vector>

#include "config/inf_ctrl.h"
#include "gtest/gtest.h"
#include "tests/config/inf_test_util.h"
#include "tests/config/temp_folder.h"

namespace {
const char kFiller[] = "T:\\filler";
const char kPath[] = "T:\\uninst.inf";

ULONGLONG FreeBytesOnT() {
  ULARGE_INTEGER freeBytes;
  if (!GetDiskFreeSpaceExA("T:\\", nullptr, nullptr, &freeBytes)) return ~0ull;
  return freeBytes.QuadPart;
}

// Fills T: up, then gives back exactly leaveFree bytes (a multiple of the page size).
void FillLeaving(ULONGLONG leaveFree) {
  HANDLE filler = CreateFileA(kFiller, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(filler, INVALID_HANDLE_VALUE);
  std::vector<char> chunk(65536, 'f');
  for (DWORD size : {65536u, 4096u}) {
    DWORD written = 0;
    while (WriteFile(filler, chunk.data(), size, &written, nullptr) && written == size) {
    }
  }
  LARGE_INTEGER end;
  ASSERT_TRUE(GetFileSizeEx(filler, &end));
  ASSERT_EQ(FreeBytesOnT(), 0u) << "T: is full";
  if (leaveFree > 0) {
    end.QuadPart -= static_cast<LONGLONG>(leaveFree);
    ASSERT_TRUE(SetFilePointerEx(filler, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(filler));
  }
  CloseHandle(filler);
  ASSERT_EQ(FreeBytesOnT(), leaveFree);
}

// A save that the device cannot hold reports false and leaves the object open; once there is room, the
// same object saves the whole file.
TEST(InfDiskFull, SaveThatDoesNotFitReportsFalse) {
  struct Case {
    const char *what;
    ULONGLONG leaveFree;
    int values;  // of about 100 bytes each
  };
  const Case cases[] = {
      {"nothing free, a file smaller than one buffer", 0, 2},   // fails when fclose writes the buffer out
      {"a page free, a file of 60 KB", 4096, 600},              // fails while the entries are written
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(kPath);
    DeleteFileA(kFiller);
    FillLeaving(c.leaveFree);

    InfCtrl inf;
    inf.comment = "uninstall information";
    ASSERT_TRUE(inf.open(kPath, MODE_WRITE));
    Entries expected{{"DelFile", {}}};
    for (int i = 0; i < c.values; ++i) {
      std::string value = "Data\\ファイル" + std::to_string(i) + "_" + std::string(80, 'd') + ".dat";
      ASSERT_TRUE(inf.add("DelFile", value));
      expected[0].second.push_back(value);
    }
    EXPECT_FALSE(inf.close(true));

    ASSERT_TRUE(DeleteFileA(kFiller));
    EXPECT_TRUE(inf.close(true)) << "still open after the failure";
    EXPECT_EQ(readBytes(kPath), writerForm(expected, inf.comment));
    EXPECT_FALSE(inf.close(true));  // closed now
  }
  DeleteFileA(kPath);
}
}  // namespace
