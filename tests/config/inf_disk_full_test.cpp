// Saving an inf file onto a device that runs out of space: drive T: is a small tmpfs that a filler file
// fills up, so that the writes really fail.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/inf_ctrl.h"
#include "gtest/gtest.h"
#include "tests/config/inf_test_util.h"
#include "tests/config/temp_folder.h"
#include "tests/support/full_drive.h"

namespace {
const char kPath[] = "T:\\uninst.inf";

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
    DeleteFileA(kDriveFiller);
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

    ASSERT_TRUE(DeleteFileA(kDriveFiller));
    EXPECT_TRUE(inf.close(true)) << "still open after the failure";
    EXPECT_EQ(readBytes(kPath), writerForm(expected, inf.comment));
    EXPECT_FALSE(inf.close(true));  // closed now
  }
  DeleteFileA(kPath);
}

// Extending an existing file (as an additional installation extends uninst.inf) on a full device: the
// save reports false and the file keeps what it held, byte for byte; nothing else is left beside it.
TEST(InfDiskFull, FailedSaveLeavesTheEarlierFileAsItWas) {
  DeleteFileA(kPath);
  DeleteFileA(kDriveFiller);
  Entries earlier{{"DelFile", {}}};
  {
    InfCtrl first;
    ASSERT_TRUE(first.open(kPath, MODE_WRITE));
    for (int i = 0; i < 40; ++i) {
      const std::string value = "Data\\first" + std::to_string(i) + ".dat";
      ASSERT_TRUE(first.add("DelFile", value));
      earlier[0].second.push_back(value);
    }
    ASSERT_TRUE(first.close(true));
  }
  const std::string before = readBytes(kPath);
  ASSERT_EQ(before, writerForm(earlier));
  FillLeaving(0);

  InfCtrl update;
  ASSERT_TRUE(update.open(kPath, MODE_UPDATE));
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(update.add("DelFile", "Data\\more" + std::to_string(i) + ".dat"));
  EXPECT_FALSE(update.close(true));
  EXPECT_EQ(readBytes(kPath), before);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("T:\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "uninst.inf"}));

  ASSERT_TRUE(DeleteFileA(kDriveFiller));
  EXPECT_TRUE(update.close(true));
  EXPECT_EQ(update.count("DelFile"), 640);
  InfCtrl back;
  ASSERT_TRUE(back.open(kPath, MODE_READ));
  EXPECT_EQ(back.count("DelFile"), 640);
  DeleteFileA(kPath);
}
}  // namespace
