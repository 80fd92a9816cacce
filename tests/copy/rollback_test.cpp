// Rollback after a cancelled or failed copy: what this run wrote goes, with the folders it made; every
// file it replaced comes back as it was; whatever belongs to entries never reached is not touched.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "copy/copy_job.h"
#include "gtest/gtest.h"
#include "tests/copy/copy_test_util.h"
#include "tests/support/responder.h"

namespace {
// The job's own block size, so sizes such as kBlock + 3 make a file span two reads, and 2 * kBlock
// further down is exactly what two full blocks leave on disk.
const DWORD kBlock = CopyJob::kBlockSize;

// Names in the folder, sub-folders with a trailing backslash and their contents, sorted.
std::vector<std::string> Listing(const std::string &folder, const std::string &prefix = "") {
  // Recursion builds relative names: each sub-folder adds its name and a backslash to prefix, so a
  // file two levels down comes out as "Data\\Sound\\a.dat".
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // folder must end in a backslash because "*" is appended directly; a folder that cannot be
  // searched gives an empty list, not a failure.
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    // Without skipping the dot entries the recursion below would never end.
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      names.push_back(prefix + name + "\\");
      for (const std::string &inner : Listing(folder + name + "\\", prefix + name + "\\")) names.push_back(inner);
    } else {
      names.push_back(prefix + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Byte order makes the comparison independent of search order; it also puts "Data\\" before
  // "Data\\Sound\\" and uppercase names before lowercase, which is why the expected lists below
  // place "Data\\..." ahead of "c.dat".
  std::sort(names.begin(), names.end());
  return names;
}

// Steps until `files` files are complete.
void CopyFiles(CopyJob &job, int files) {
  // Only COPY_FILE_DONE counts toward files; COPY_WAITING and COPY_OK are intermediate steps, and
  // any other status fails the assertion and returns from this helper.
  int done = 0;
  while (done < files) {
    IoResult result = job.step();
    ASSERT_TRUE(result.status == COPY_WAITING || result.status == COPY_OK || result.status == COPY_FILE_DONE)
        << "status " << result.status;
    if (result.status == COPY_FILE_DONE) ++done;
  }
}

// The request must be accepted, and draining the job with RunSteps must end on COPY_CANCELED, both
// mid-file and between files.
void CancelNow(CopyJob &job) {
  ASSERT_TRUE(job.requestCancel());
  ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
}

// Each test gets fresh source and destination folders named after the test, so nothing left by one
// test reaches another; Source fills the source tree and Existing plants what the destination
// already held.
class Rollback : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    source = FreshFolder("rb-src-" + name);
    dest = FreshFolder("rb-dst-" + name);
  }
  void Source(const std::string &entry, const std::string &bytes) {
    // An entry with no backslash lands in the folder root; for "Data\\Sound\\a.dat" MakeFolders
    // receives "Data\\Sound".
    size_t slash = entry.rfind('\\');
    if (slash != std::string::npos) MakeFolders(source + entry.substr(0, slash));
    WriteBytes(source + entry, bytes);
  }
  void Existing(const std::string &entry, const std::string &bytes) {
    size_t slash = entry.rfind('\\');
    if (slash != std::string::npos) MakeFolders(dest + entry.substr(0, slash));
    WriteBytes(dest + entry, bytes);
  }
  std::string source, dest;
};

TEST_F(Rollback, AFullCancelOfAFreshInstallLeavesOnlyTheEmptyDestinationFolder) {
  std::vector<std::string> entries = {"Data\\Sound\\a.dat", "Data\\b.dat", "c.dat", "Data\\Sound\\d.dat"};
  // kBlock + 3 bytes makes every file take two reads.
  for (const std::string &entry : entries) Source(entry, Pattern(kBlock + 3));
  InstTypeInfo type = TypeOf(entries);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  CopyFiles(job, 3);
  CancelNow(job);  // between two files: the fourth is not begun
  // Before the rollback: three files and the two folders the job created, with no trace of
  // Data\\Sound\\d.dat.
  ASSERT_EQ(Listing(dest), (std::vector<std::string>{"Data\\", "Data\\Sound\\", "Data\\Sound\\a.dat",
                                                     "Data\\b.dat", "c.dat"}));
  EXPECT_TRUE(job.rollback(type));
  EXPECT_TRUE(Listing(dest).empty()) << "no copied file and no folder of the copy is left";
  EXPECT_TRUE(IsFolder(dest)) << "the destination folder itself stays";
}

TEST_F(Rollback, TheFoldersMadeAreKnownAfterCompletionAndForgottenByARollback) {
  std::vector<std::string> entries = {"Data\\Sound\\a.dat", "Old\\b.dat", "Data\\c.dat", "New\\Deep\\d.dat", "e.dat"};
  for (const std::string &entry : entries) Source(entry, "x");
  Existing("Old\\user.txt", "mine");
  InstTypeInfo type = TypeOf(entries);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_ALL_DONE);
  // Outermost first; Old was there.
  const std::vector<std::string> made = {dest + "Data", dest + "Data\\Sound", dest + "New", dest + "New\\Deep"};
  EXPECT_EQ(job.foldersMade(), made);
  job.deactivate();
  EXPECT_EQ(job.foldersMade(), made) << "kept until the next preparation";

  // The next run starts with none, and a rolled-back run has none.
  std::vector<std::string> more = {"More\\f.dat", "g.dat"};
  for (const std::string &entry : more) Source(entry, "y");
  InstTypeInfo moreType = TypeOf(more);
  // Preparing again is what clears the list; deactivate at 101 did not.
  ASSERT_TRUE(job.prepare(moreType, source.c_str(), dest.c_str()));
  EXPECT_TRUE(job.foldersMade().empty());
  // More\\f.dat comes first, so after one file More is the only folder made; g.dat would go into
  // the destination root, which already exists.
  CopyFiles(job, 1);
  EXPECT_EQ(job.foldersMade(), std::vector<std::string>{dest + "More"});
  CancelNow(job);
  EXPECT_TRUE(job.rollback(moreType));
  EXPECT_TRUE(job.foldersMade().empty());
  // More held only the rolled-back f.dat, so it is removed and forgotten.
  EXPECT_FALSE(IsFolder(dest + "More"));
}

TEST_F(Rollback, AFolderHoldingAUsersFileStays) {
  std::vector<std::string> entries = {"Data\\Sound\\a.dat", "Data\\b.dat"};
  for (const std::string &entry : entries) Source(entry, "x");
  // Planting user.txt creates Data beforehand, so the job makes only Data\\Sound, the one folder
  // the rollback removes.
  Existing("Data\\user.txt", "mine");
  InstTypeInfo type = TypeOf(entries);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  CopyFiles(job, 2);
  CancelNow(job);  // after the last file, before the end of the list was seen
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"Data\\", "Data\\user.txt"}));
  EXPECT_EQ(ReadBytes(dest + "Data\\user.txt"), "mine");
}

TEST_F(Rollback, ACancelInTheMiddleOfAFileKeepsTheFilesOfLaterEntries) {
  std::vector<std::string> entries = {"a.dat", "Data\\b.dat", "c.dat", "Data\\Sound\\d.dat"};
  Source("a.dat", Pattern(100, 1));
  // 3 * kBlock + 5 bytes gives b.dat four reads, so holding the third read overall stops it after
  // its first block.
  Source("Data\\b.dat", Pattern(3 * kBlock + 5, 2));
  Source("c.dat", Pattern(50, 3));
  Source("Data\\Sound\\d.dat", Pattern(60, 4));
  // A destination that already holds the files of the later entries, from somewhere else.
  const std::string oldC = Pattern(5000, 33), oldD = Pattern(7000, 44);
  Existing("c.dat", oldC);
  Existing("Data\\Sound\\d.dat", oldD);
  InstTypeInfo type = TypeOf(entries);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  {
    // a.dat takes one read; the second block of b.dat is the third.
    ReadSeam seam(3, ReadSeam::HOLD);
    IoResult result;
    do {
      result = job.step();
      ASSERT_NE(result.status, COPY_CANCELED);
    } while (!seam.waitReached(0));
    // The cancel lands while the read is held; one more step registers it, and only then is the
    // read released so the job can wind down.
    ASSERT_TRUE(job.requestCancel());
    job.step();
    seam.release();
    ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  }
  // The first block plus the one in hand when the cancel came; the third block is never written.
  EXPECT_EQ(ReadBytes(dest + "Data\\b.dat").size(), 2 * kBlock) << "cancelled after the block in hand";
  EXPECT_TRUE(job.rollback(type));
  // Data and Data\\Sound were planted with d.dat, so they stay; only the job's a.dat and partial
  // b.dat go.
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"Data\\", "Data\\Sound\\", "Data\\Sound\\d.dat", "c.dat"}));
  EXPECT_TRUE(HasBytes(dest + "c.dat", oldC));
  EXPECT_TRUE(HasBytes(dest + "Data\\Sound\\d.dat", oldD));
}

TEST_F(Rollback, AnAdditionalInstallationKeepsTheExistingInstallation) {
  // The installation there before: files outside the new list, and one the new list names later.
  Existing("game.exe", "game");
  Existing("Data\\old.dat", "old");
  Existing("save\\slot1", "progress");
  Existing("readme.txt", "old readme");
  std::vector<std::string> entries = {"Data\\extra.dat", "Data\\Voice\\v.dat", "readme.txt"};
  // Pattern(kBlock) is exactly one block per file.
  for (const std::string &entry : entries) Source(entry, Pattern(kBlock));
  InstTypeInfo type = TypeOf(entries);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  // Only Data\\extra.dat is copied; readme.txt is named later in the list but never reached, so
  // its old content must survive.
  CopyFiles(job, 1);
  CancelNow(job);
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"Data\\", "Data\\old.dat", "game.exe", "readme.txt", "save\\",
                                                     "save\\slot1"}));
  EXPECT_EQ(ReadBytes(dest + "readme.txt"), "old readme");
  EXPECT_EQ(ReadBytes(dest + "game.exe"), "game");
}

TEST_F(Rollback, AnEntryWhoseSourceFailedToOpenIsNotTouched) {
  Source("a.dat", "a");
  Existing("b.dat", "was here");
  InstTypeInfo type = TypeOf({"a.dat", "b.dat"});
  Responder user;
  // The prompt raised for b.dat's missing source is answered IDCANCEL, so a.dat is the only file
  // copied and b.dat is never opened for writing.
  user.expect("見つかりませんでした", IDCANCEL);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"b.dat"}));
  EXPECT_EQ(ReadBytes(dest + "b.dat"), "was here");
}

TEST_F(Rollback, AReadOnlyFileTheUserRefusedToReplaceStays) {
  Source("a.dat", "a");
  Source("Sub\\b.dat", "b");
  Existing("Sub\\b.dat", "kept");
  // Replaces all attributes of the planted file with read-only.
  ASSERT_TRUE(SetFileAttributesA((dest + "Sub\\b.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  InstTypeInfo type = TypeOf({"a.dat", "Sub\\b.dat"});
  Responder user;
  // Refusing the replacement ends the run as a cancel; Sub existed before, so only a.dat is
  // removed.
  user.expect("読み取り専用", IDNO);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"Sub\\", "Sub\\b.dat"}));
  EXPECT_EQ(ReadBytes(dest + "Sub\\b.dat"), "kept");
}

TEST_F(Rollback, AFailedFileIsRemovedAndTheEntriesAfterItAreNot) {
  Source("a.dat", Pattern(3 * kBlock));
  Source("b.dat", "b");
  Existing("b.dat", "was here");
  InstTypeInfo type = TypeOf({"a.dat", "b.dat"});
  Responder user;
  user.expect("読み込みに失敗", IDCANCEL);
  // Read 2 is the second block of the three-block a.dat; failing it once and answering IDCANCEL
  // ends the run with COPY_READ_FAILED, not COPY_CANCELED.
  ReadSeam seam(2, ReadSeam::FAIL_ONCE);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, COPY_READ_FAILED);
  EXPECT_TRUE(job.rollback(type));
  // The partial a.dat is deleted and b.dat, never reached, keeps its old bytes.
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"b.dat"}));
  EXPECT_EQ(ReadBytes(dest + "b.dat"), "was here");
}

TEST_F(Rollback, AFileThatCannotBeDeletedMakesTheResultFalse) {
  Source("a.dat", "a");
  Source("b.dat", "b");
  InstTypeInfo type = TypeOf({"a.dat", "b.dat"});
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  CopyFiles(job, 2);
  CancelNow(job);
  // Share mode 0 makes deletion of a.dat fail while the handle is open.
  HANDLE held = CreateFileA((dest + "a.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // rollback reports false but keeps going, as the listing after the handle closes shows.
  EXPECT_FALSE(job.rollback(type));
  CloseHandle(held);
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"a.dat"})) << "the others are deleted all the same";
}

TEST_F(Rollback, LeadingBackslashesAndUnstartedJobsLeaveTheDestinationFolder) {
  Source("lead.dat", "x");
  Existing("other.dat", "o");
  // The leading backslash must not make the destination folder itself look like something the job
  // made.
  InstTypeInfo type = TypeOf({"\\lead.dat"});
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  // Rolling back straight after prepare deletes nothing, so other.dat stays.
  EXPECT_TRUE(job.rollback(type)) << "nothing reached yet, nothing to delete";
  EXPECT_EQ(Listing(dest), (std::vector<std::string>{"other.dat"}));
  CopyFiles(job, 1);
  CancelNow(job);
  // Deleting other.dat by hand leaves the empty listing to prove the rollback removed lead.dat and
  // still kept the destination folder.
  ASSERT_TRUE(DeleteFileA((dest + "other.dat").c_str()));
  EXPECT_TRUE(job.rollback(type));
  EXPECT_TRUE(Listing(dest).empty());
  EXPECT_TRUE(IsFolder(dest));
}


// The earlier installation a reinstall runs over: files it replaces (one read-only, one hidden, one
// longer than its new version), a file listed twice, the player's own files, and files of entries the
// run does not reach.
class Reinstall : public Rollback {
 protected:
  // Plants the earlier installation and snapshots the whole destination last; tests that plant
  // more take the snapshot again.
  void SetUp() override {
    Rollback::SetUp();
    // game.exe is listed at positions 1 and 4, so the second pass finds the first pass's copy and
    // sets it aside too; late.dat is last and usually never reached.
    entries = {"game.exe", "Data\\a.dat", "Data\\ro.dat", "game.exe", "hidden.dat", "Data\\New\\n.dat",
               "Data\\b.dat", "late.dat"};
    Source("game.exe", Pattern(100, 1));
    Source("Data\\a.dat", Pattern(kBlock, 2));
    Source("Data\\ro.dat", Pattern(10, 3));
    Source("hidden.dat", Pattern(20, 4));
    Source("Data\\New\\n.dat", Pattern(30, 5));
    Source("Data\\b.dat", Pattern(3 * kBlock + 7, 6));
    Source("late.dat", Pattern(40, 7));
    Existing("game.exe", Pattern(5000, 11));  // longer than the new one
    Age(dest + "game.exe", FILE_ATTRIBUTE_ARCHIVE, 1);
    Existing("Data\\a.dat", Pattern(10, 12));
    Age(dest + "Data\\a.dat", FILE_ATTRIBUTE_NORMAL, 2);
    Existing("Data\\ro.dat", "read-only");
    Age(dest + "Data\\ro.dat", FILE_ATTRIBUTE_READONLY, 3);
    Existing("hidden.dat", "hidden");
    Age(dest + "hidden.dat", FILE_ATTRIBUTE_HIDDEN, 4);
    Existing("Data\\b.dat", "old b");
    Age(dest + "Data\\b.dat", FILE_ATTRIBUTE_NORMAL, 5);
    Existing("late.dat", "late");
    Age(dest + "late.dat", FILE_ATTRIBUTE_READONLY, 6);
    Existing("save\\slot1.sav", "progress");
    // Data\\Empty holds only a file no entry names; it must survive both completion and rollback.
    Existing("Data\\Empty\\keep.txt", "x");
    before = TreeSnapshot(dest);
  }
  std::vector<std::string> entries;
  std::vector<std::string> before;
};

TEST_F(Reinstall, ACancelInTheMiddleOfAFilePutsBackEverythingItReplaced) {
  InstTypeInfo type = TypeOf(entries);
  Responder user;
  user.expect("読み取り専用", IDYES);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  {
    // Reads 1 to 7 are the files before Data\b.dat (Data\a.dat takes two); its second block is held.
    ReadSeam seam(9, ReadSeam::HOLD);
    IoResult result;
    do {
      result = job.step();
      ASSERT_NE(result.status, COPY_CANCELED);
    } while (!seam.waitReached(0));
    // Meanwhile the replaced files wait beside their new versions, recognisable by name.
    EXPECT_EQ(ReadBytes(dest + "Data\\b.dat.instbak"), "old b");
    EXPECT_EQ(ReadBytes(dest + "Data\\ro.dat.instbak"), "read-only");
    // The older 5000-byte game.exe keeps the plain .instbak name, and the first pass's copy takes
    // .instbak2.
    EXPECT_EQ(ReadBytes(dest + "game.exe.instbak"), Pattern(5000, 11));
    EXPECT_EQ(ReadBytes(dest + "game.exe.instbak2"), Pattern(100, 1)) << "the second copy set aside the first";
    ASSERT_TRUE(job.requestCancel());
    job.step();
    seam.release();
    ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  }
  user.verifyAllAnswered();
  EXPECT_TRUE(job.rollback(type));
  // Every replaced file returns, including game.exe's 5000-byte original rather than the first
  // pass's copy; set-aside names and Data\\New are gone.
  EXPECT_EQ(TreeSnapshot(dest), before);
}

TEST_F(Reinstall, ACompletedCopyReplacesExactlyAndDropsWhatItSetAside) {
  InstTypeInfo type = TypeOf(entries);
  Responder user;
  // Asked twice: Data\\ro.dat and late.dat were both planted read-only.
  user.expect("読み取り専用", IDYES, nullptr, 2);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_ALL_DONE);
  user.verifyAllAnswered();
  EXPECT_TRUE(HasBytes(dest + "game.exe", Pattern(100, 1))) << "a longer old file leaves no tail behind";
  EXPECT_TRUE(HasBytes(dest + "Data\\b.dat", Pattern(3 * kBlock + 7, 6)));
  EXPECT_TRUE(HasBytes(dest + "hidden.dat", Pattern(20, 4)));
  // No .instbak name survives a completed run.
  EXPECT_EQ(Listing(dest),
            (std::vector<std::string>{"Data\\", "Data\\Empty\\", "Data\\Empty\\keep.txt", "Data\\New\\",
                                      "Data\\New\\n.dat", "Data\\a.dat", "Data\\b.dat", "Data\\ro.dat", "game.exe",
                                      "hidden.dat", "late.dat", "save\\", "save\\slot1.sav"}));
  EXPECT_TRUE(job.rollback(type)) << "nothing is left to undo";
  // After completion the rollback does not bring the old game.exe back.
  EXPECT_TRUE(HasBytes(dest + "game.exe", Pattern(100, 1)));
}

TEST_F(Reinstall, AReadOnlySystemFileAnsweredYesIsRefusedAndStaysWhole) {
  Existing("sys.dat", "system");
  Age(dest + "sys.dat", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, 7);
  Source("sys.dat", "new");
  // Snapshot taken again so that sys.dat is part of what must come back.
  before = TreeSnapshot(dest);
  InstTypeInfo type = TypeOf({"Data\\a.dat", "sys.dat", "late.dat"});
  Responder user;
  user.expect("読み取り専用", IDYES);
  // Yes to the read-only question is followed by a system-file notice answered OK, and the run
  // ends cancelled with sys.dat untouched.
  user.expect("同名のシステムファイル", IDOK);
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  user.verifyAllAnswered();
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(dest), before);
}

TEST_F(Reinstall, ACancelBetweenTwoFilesOpensNothingMore) {
  InstTypeInfo type = TypeOf({"Data\\a.dat", "late.dat"});
  // The next entry's source is held open elsewhere: opening it would ask; its destination is
  // read-only: making its Writer would ask too.
  HANDLE held = CreateFileA((source + "late.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Responder user;
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  CopyFiles(job, 1);
  ASSERT_TRUE(job.requestCancel());
  EXPECT_EQ(job.step().status, COPY_CANCELED);
  // A standing request keeps returning COPY_CANCELED rather than moving on to the next entry.
  EXPECT_EQ(job.step().status, COPY_CANCELED) << "and on every step while the request stands";
  CloseHandle(held);
  // The locked source and the read-only destination would both have raised a prompt, so an empty
  // record shows neither was opened.
  EXPECT_TRUE(user.prompts().empty()) << "no Reader, no Writer, no question";
  EXPECT_EQ(ReadBytes(dest + "late.dat"), "late");
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(dest), before);
}

TEST_F(Reinstall, ASetAsideNameInUseIsNeverWrittenOver) {
  // Left by a run that died: all that is left of some earlier file.
  Existing("Data\\a.dat.instbak", "older");
  before = TreeSnapshot(dest);
  InstTypeInfo type = TypeOf({"Data\\a.dat", "late.dat"});
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  CopyFiles(job, 1);
  EXPECT_EQ(ReadBytes(dest + "Data\\a.dat.instbak"), "older");
  EXPECT_EQ(ReadBytes(dest + "Data\\a.dat.instbak2"), Pattern(10, 12));
  CancelNow(job);
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(dest), before);
}
}  // namespace
