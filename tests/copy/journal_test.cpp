// The journal on disk: a run that stops without its rollback (as a killed process does) is undone from
// the file alone; a rollback that cannot put a file back says which and keeps it for the next try; the
// names a reinstall sets aside fit, keep their case, wait for a program that holds them, and are not
// touched once a cancel is confirmed; registry keys and values come back exactly.
#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "config/journal_file.h"
#include "config/reg_snapshot.h"
#include "copy/copy_job.h"
#include "copy/copy_journal.h"
#include "gtest/gtest.h"
#include "tests/copy/copy_test_util.h"
#include "tests/support/key_rights.h"
#include "tests/support/responder.h"

namespace {
const DWORD kBlock = CopyJob::kBlockSize;


// Another program's handle on a file: reading allowed, no rename, no delete.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string &path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  virtual ~HeldOpen() { release(); }
  HeldOpen(const HeldOpen &) = delete;
  HeldOpen &operator=(const HeldOpen &) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// A destination holding an earlier installation (files of several kinds, the player's save) and a disc
// with the new versions; the journal kept beside them.
class JournalOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char &c : name)
      if (c == '/') c = '-';  // a parameterised test's name
    work = FreshFolder("jn-" + name);
    source = work + "src\\";
    dest = work + "dst\\";
    journalPath = work + "run.journal";
    MakeFolders(source);
    MakeFolders(dest);
  }
  void Source(const std::string &entry, const std::string &bytes) {
    size_t slash = entry.rfind('\\');
    if (slash != std::string::npos) MakeFolders(source + entry.substr(0, slash));
    WriteBytes(source + entry, bytes);
  }
  void Existing(const std::string &entry, const std::string &bytes, DWORD attributes, int days) {
    size_t slash = entry.rfind('\\');
    if (slash != std::string::npos) MakeFolders(dest + entry.substr(0, slash));
    WriteBytes(dest + entry, bytes);
    Age(dest + entry, attributes, days);
  }
  void EarlierInstallation() {
    entries = {"game.exe", "Data\\a.dat", "Data\\ro.dat", "Data\\New\\n.dat", "Data\\big.dat", "late.dat"};
    Source("game.exe", Pattern(100, 1));
    Source("Data\\a.dat", Pattern(kBlock, 2));
    Source("Data\\ro.dat", Pattern(10, 3));
    Source("Data\\New\\n.dat", Pattern(30, 5));
    Source("Data\\big.dat", Pattern(4 * kBlock + 7, 6));
    Source("late.dat", Pattern(40, 7));
    Existing("game.exe", Pattern(5000, 11), FILE_ATTRIBUTE_ARCHIVE, 1);
    Existing("Data\\ro.dat", "read-only", FILE_ATTRIBUTE_READONLY, 3);
    Existing("Data\\big.dat", "old big", FILE_ATTRIBUTE_HIDDEN, 5);
    Existing("late.dat", "late", FILE_ATTRIBUTE_NORMAL, 6);
    Existing("save\\slot1.sav", "progress", FILE_ATTRIBUTE_NORMAL, 7);
    before = TreeSnapshot(dest);
  }
  bool JournalThere() const { return GetFileAttributesA(journalPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::string work, source, dest, journalPath;
  std::vector<std::string> entries;
  std::vector<std::string> before;
};

TEST_F(JournalOnDisk, ARunThatStopsWithoutItsRollbackIsUndoneFromTheFileAlone) {
  EarlierInstallation();
  InstTypeInfo type = TypeOf(entries);
  Responder user;
  user.expect("読み取り専用", IDYES);
  {
    CopyJournal journal;
    journal.keepOnDisk(journalPath);
    CopyJob job;
    job.useJournal(&journal);
    ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
    // Reads 1 to 5 are the files before Data\big.dat; its second block is held: the file is half written.
    ReadSeam seam(7, ReadSeam::HOLD);
    IoResult result;
    do {
      result = job.step();
      ASSERT_NE(result.status, COPY_CANCELED);
    } while (!seam.waitReached(0));
    EXPECT_TRUE(JournalThere());
    EXPECT_EQ(ReadBytes(dest + "Data\\big.dat.instbak"), "old big");
    // The job stops and goes without undoing anything: all that is left is the file on disk.
    ASSERT_TRUE(job.requestCancel());
    seam.release();
    ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  }
  user.verifyAllAnswered();
  ASSERT_NE(TreeSnapshot(dest), before);
  // A torn last line, as a machine that died while writing it leaves.
  HANDLE file = CreateFileA(journalPath.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "new\tC:\\", 7, &written, nullptr);
  CloseHandle(file);
  EXPECT_TRUE(JournalShowsUnfinishedRun(journalPath));

  CopyJournal next;
  ASSERT_TRUE(next.load(journalPath));
  EXPECT_TRUE(next.unfinished());
  std::vector<RestoreFailure> failures;
  EXPECT_TRUE(next.undo(&failures));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(TreeSnapshot(dest), before) << "names, bytes, attributes and times as before the run";
  EXPECT_FALSE(JournalThere());
}

TEST_F(JournalOnDisk, ACompletedRunDropsWhatItSetAsideAndLeavesNoJournal) {
  EarlierInstallation();
  InstTypeInfo type = TypeOf(entries);
  Responder user;
  user.expect("読み取り専用", IDYES);
  CopyJournal journal;
  journal.keepOnDisk(journalPath);
  CopyJob job;
  job.useJournal(&journal);
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_ALL_DONE);
  EXPECT_TRUE(JournalShowsUnfinishedRun(journalPath)) << "the registration is still to come";
  EXPECT_TRUE(Exists(dest + "game.exe.instbak")) << "kept until the owner commits";
  std::vector<std::string> folders = job.foldersMade();
  EXPECT_TRUE(journal.commit());
  EXPECT_EQ(job.foldersMade(), folders) << "still known for uninst.inf";
  EXPECT_FALSE(Exists(dest + "game.exe.instbak"));
  EXPECT_FALSE(JournalThere());
  EXPECT_TRUE(HasBytes(dest + "Data\\big.dat", Pattern(4 * kBlock + 7, 6)));
}

TEST_F(JournalOnDisk, AFileThatCannotBePutBackIsNamedAndTriedAgainNextTime) {
  EarlierInstallation();
  InstTypeInfo type = TypeOf(entries);
  Responder user;
  user.expect("読み取り専用", IDYES);
  CopyJournal journal;
  journal.keepOnDisk(journalPath);
  CopyJob job;
  job.useJournal(&journal);
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_ALL_DONE);
  // The new game.exe is started by someone before the run is undone.
  HeldOpen game(dest + "game.exe");
  ASSERT_TRUE(game.held());
  std::vector<RestoreFailure> failures;
  EXPECT_FALSE(job.rollback(type, &failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dest + "game.exe");
  EXPECT_EQ(failures[0].original, dest + "game.exe.instbak");
  EXPECT_EQ(ReadBytes(dest + "game.exe.instbak"), Pattern(5000, 11)) << "the original waits there, whole";
  EXPECT_TRUE(HasBytes(dest + "Data\\ro.dat", "read-only")) << "the others are back all the same";
  EXPECT_TRUE(JournalShowsUnfinishedRun(journalPath)) << "kept for the next start";

  game.release();
  CopyJournal next;
  ASSERT_TRUE(next.load(journalPath));
  failures.clear();
  EXPECT_TRUE(next.undo(&failures));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(TreeSnapshot(dest), before);
  EXPECT_FALSE(JournalThere());
}

TEST_F(JournalOnDisk, ACreatedFileThatCannotGoIsNamedWithoutAnOriginal) {
  Source("new.dat", "n");
  InstTypeInfo type = TypeOf({"new.dat", "missing.dat"});
  Responder user;
  user.expect("", IDCANCEL);  // the missing second file: give up
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  HeldOpen held(dest + "new.dat");
  ASSERT_TRUE(held.held());
  std::vector<RestoreFailure> failures;
  EXPECT_FALSE(job.rollback(type, &failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dest + "new.dat");
  EXPECT_EQ(failures[0].original, "");
}

TEST_F(JournalOnDisk, AReplacedFileComesBackWithTheCaseOfItsName) {
  Source("game.exe", "new");
  Existing("GAME.EXE", "player's", FILE_ATTRIBUTE_ARCHIVE, 2);
  before = TreeSnapshot(dest);
  InstTypeInfo type = TypeOf({"game.exe", "missing.dat"});
  Responder user;
  user.expect("", IDCANCEL);  // the missing second file: give up
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(dest), before);
}

// A folder as long as the destination rule allows, holding an entry whose "<name>.instbak" would not fit.
TEST_F(JournalOnDisk, ASetAsideNameFitsWhereverTheFileFits) {
  std::string deep = dest;
  while (deep.size() + 101 < 246) deep += std::string(100, 'd') + "\\";
  deep += std::string(246 - deep.size(), 'e') + "\\";
  ASSERT_EQ(deep.size(), 247u);
  MakeFolders(deep);
  const std::string entry = "game.exe";
  ASSERT_LE(deep.size() + entry.size() + 2, static_cast<size_t>(MAX_PATH));
  ASSERT_GE((deep + entry + ".instbak").size(), static_cast<size_t>(MAX_PATH));
  Source(entry, Pattern(2 * kBlock, 1));
  WriteBytes(deep + entry, "old");
  Age(deep + entry, FILE_ATTRIBUTE_NORMAL, 3);
  before = TreeSnapshot(deep);
  InstTypeInfo type = TypeOf({entry});
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), deep.c_str()));
  {
    ReadSeam seam(2, ReadSeam::HOLD);
    while (!seam.waitReached(0)) ASSERT_NE(job.step().status, COPY_CANCELED);
    EXPECT_EQ(ReadBytes(deep + "game.ex~1"), "old") << "the name with its last character numbered";
    ASSERT_TRUE(job.requestCancel());
    seam.release();
    ASSERT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  }
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(deep), before);
}

// A file held open by a running game is asked about: retried once the game is closed, or given up.
struct HeldCase {
  const char *name;
  int answer;
  CopyStatus end;
};

class HeldByTheGame : public JournalOnDisk, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldByTheGame, IsAskedAboutWithItsName) {
  Source("game.exe", "new");
  Existing("game.exe", "running", FILE_ATTRIBUTE_NORMAL, 2);
  before = TreeSnapshot(dest);
  HeldOpen game(dest + "game.exe");
  ASSERT_TRUE(game.held());
  Responder user;
  user.expect("ファイルが他のプログラムで使用されているため", GetParam().answer, [&](const Prompt &p) {
    EXPECT_EQ(p.caption, "ファイルが使用中です");
    EXPECT_EQ(p.flags, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
    EXPECT_NE(p.text.find(dest + "game.exe"), std::string::npos) << p.text;
    game.release();
  });
  InstTypeInfo type = TypeOf({"game.exe"});
  CopyJob job;
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, GetParam().end);
  user.verifyAllAnswered();
  if (GetParam().end == COPY_ALL_DONE) {
    EXPECT_EQ(ReadBytes(dest + "game.exe"), "new");
    EXPECT_EQ(TreeSnapshot(dest).size(), 1u) << "the original dropped with the completion";
  } else {
    EXPECT_EQ(TreeSnapshot(dest), before) << "given up: the file is untouched";
    EXPECT_TRUE(job.rollback(type));
    EXPECT_EQ(TreeSnapshot(dest), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HeldByTheGame,
                         testing::Values(HeldCase{"Retry", IDRETRY, COPY_ALL_DONE},
                                         HeldCase{"Cancel", IDCANCEL, COPY_CANCELED}),
                         [](const testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.name); });

TEST_F(JournalOnDisk, AYesAfterAConfirmedCancelChangesNothing) {
  Source("ro.dat", "new");
  Existing("ro.dat", "read-only", FILE_ATTRIBUTE_READONLY, 2);
  before = TreeSnapshot(dest);
  InstTypeInfo type = TypeOf({"ro.dat"});
  CopyJob job;
  Responder user;
  // The player confirms the cancel while the question is open, then answers it.
  user.expect("読み取り専用", IDYES, [&](const Prompt &) { ASSERT_TRUE(job.requestCancel()); });
  ASSERT_TRUE(job.prepare(type, source.c_str(), dest.c_str()));
  EXPECT_EQ(RunSteps(job).back().status, COPY_CANCELED);
  user.verifyAllAnswered();
  EXPECT_EQ(TreeSnapshot(dest), before) << "not renamed, nothing made";
  EXPECT_TRUE(job.rollback(type));
  EXPECT_EQ(TreeSnapshot(dest), before);
}

// The value's type and bytes; false when there is no such value.
bool ReadValue(const std::string &subkey, const char *name, DWORD &type, std::string &bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE data[64] = {};
  DWORD size = sizeof(data);
  bool found = RegQueryValueExA(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (found) bytes.assign(reinterpret_cast<char *>(data), size);
  return found;
}

void WriteValue(const std::string &subkey, const char *name, DWORD type, const void *data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

void DeleteValue(const std::string &subkey, const char *name) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

// A text value through the wide functions: names and texts no code page of the system can write.
void WriteWide(const std::string &subkey, const wchar_t *name, const std::wstring &text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::wstring ReadWide(const std::string &subkey, const wchar_t *name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
  wchar_t text[64] = {};
  DWORD size = sizeof(text) - sizeof(wchar_t);
  LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::wstring(text) : L"<no value>";
}

// Registry keys and values the registration changes come back with their types and bytes, and keys it
// made go with the keys above them that it made.
TEST(RegistrySnapshot, KeysAndValuesComeBackExactly) {
  const std::string base = "Software\\InstJournalTest";
  const std::string kept = base + "\\Kept";
  SHDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
  const char binary[] = {0, 1, 2, '\t', '\r', '\n', '%', static_cast<char>(0xFF)};
  const DWORD number = 7;
  WriteValue(kept, "text", REG_SZ, "old", 4);
  WriteValue(kept, "bin\tname", REG_BINARY, binary, sizeof(binary));
  WriteValue(kept, "n", REG_DWORD, &number, sizeof(number));
  const wchar_t *snowman = L"snow\u2603\u00e9";
  WriteWide(kept, snowman, L"\u2603 \u6708\u5f71");

  const std::string journalPath = FreshFolder("jn-registry") + "run.journal";
  {
    CopyJournal journal;
    journal.keepOnDisk(journalPath);
    ASSERT_TRUE(journal.keyToChange(HKEY_CURRENT_USER, kept));
    ASSERT_TRUE(journal.keyToChange(HKEY_CURRENT_USER, base + "\\Made\\Deeper"));
    ASSERT_TRUE(journal.valueToChange(HKEY_CURRENT_USER, base, "count"));
  }
  // The changes, as the registration makes them.
  WriteValue(kept, "text", REG_SZ, "new", 4);
  WriteWide(kept, snowman, L"new");
  WriteValue(kept, "added", REG_SZ, "x", 2);
  DeleteValue(kept, "n");
  WriteValue(base + "\\Made\\Deeper", "v", REG_SZ, "v", 2);
  WriteValue(base, "count", REG_DWORD, &number, sizeof(number));

  CopyJournal next;
  ASSERT_TRUE(next.load(journalPath));
  EXPECT_TRUE(next.undo());
  struct Expected {
    const char *name;
    DWORD type;
    std::string bytes;
  };
  const Expected values[] = {{"text", REG_SZ, std::string("old", 4)},
                             {"bin\tname", REG_BINARY, std::string(binary, sizeof(binary))},
                             {"n", REG_DWORD, std::string(reinterpret_cast<const char *>(&number), sizeof(number))}};
  for (const Expected &value : values) {
    DWORD type = 0;
    std::string bytes;
    EXPECT_TRUE(ReadValue(kept, value.name, type, bytes)) << value.name;
    EXPECT_EQ(type, value.type) << value.name;
    EXPECT_EQ(bytes, value.bytes) << value.name;
  }
  EXPECT_EQ(ReadWide(kept, snowman), L"\u2603 \u6708\u5f71") << "not through the system's code page";
  DWORD type = 0;
  std::string bytes;
  EXPECT_FALSE(ReadValue(kept, "added", type, bytes)) << "a value the run added goes";
  EXPECT_FALSE(ReadValue(base, "count", type, bytes));
  HKEY made = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, (base + "\\Made").c_str(), 0, KEY_READ, &made), ERROR_SUCCESS)
      << "both keys the run made are gone";
  EXPECT_FALSE(Exists(journalPath));
  SHDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
}

// A value the registration changed that cannot be put back (the key's rights now refuse the write) is
// named, the undo is not taken for complete, and the journal keeps it until a later undo succeeds.
TEST(RegistrySnapshot, AKeyThatCannotBePutBackIsNamedAndTriedAgainNextTime) {
  const std::string base = "Software\\InstJournalLocked";
  const std::string kept = base + "\\Kept";
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, base.c_str());
  const std::string journalPath = FreshFolder("jn-registry-locked") + "run.journal";
  auto setText = [&](const char *text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kept.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "text", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), lstrlenA(text) + 1),
              ERROR_SUCCESS);
    RegCloseKey(key);
  };
  setText("old");
  CopyJournal journal;
  journal.keepOnDisk(journalPath);
  ASSERT_TRUE(journal.keyToChange(HKEY_LOCAL_MACHINE, kept));
  setText("new");
  {
    KeyRights rights(kept.c_str());
    ASSERT_TRUE(rights.apply(KEY_READ, KEY_SET_VALUE));
    std::vector<RestoreFailure> failures;
    EXPECT_FALSE(journal.undo(&failures));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].registry);
    EXPECT_EQ(failures[0].path, "HKEY_LOCAL_MACHINE\\" + kept);
    EXPECT_TRUE(JournalShowsUnfinishedRun(journalPath)) << "kept for the next start";
  }
  CopyJournal next;
  ASSERT_TRUE(next.load(journalPath));
  std::vector<RestoreFailure> failures;
  EXPECT_TRUE(next.undo(&failures));
  EXPECT_TRUE(failures.empty());
  char text[16] = {};
  DWORD size = sizeof(text);
  EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, kept.c_str(), "text", RRF_RT_REG_SZ, nullptr, text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "old");
  EXPECT_FALSE(Exists(journalPath));
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, base.c_str());
}

// Keys the run made go, but one that another program has put a key of its own into since (another game of
// the same maker installed before the interrupted run was undone) stays, without values: it is that
// program's now, and the undo is complete, or the installer could never start again.
TEST(RegistrySnapshot, AMadeKeyThatAnotherProgramUsesSinceStaysAndTheUndoIsComplete) {
  const std::string maker = "Software\\InstJournalMaker";
  const std::string game = maker + "\\Game";
  struct Case {
    std::string foreign;  // the other program's key
    bool gameStays;
  };
  const Case cases[] = {{maker + "\\Other", false}, {game + "\\Settings", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.foreign);
    SHDeleteKeyA(HKEY_CURRENT_USER, maker.c_str());
    const std::string journalPath = FreshFolder("jn-registry-shared") + "run.journal";
    CopyJournal journal;
    journal.keepOnDisk(journalPath);
    ASSERT_TRUE(journal.keyToChange(HKEY_CURRENT_USER, game));
    WriteValue(game, "v", REG_SZ, "v", 2);
    WriteValue(c.foreign, "w", REG_SZ, "w", 2);
    std::vector<RestoreFailure> failures;
    EXPECT_TRUE(journal.undo(&failures));
    EXPECT_TRUE(failures.empty());
    DWORD type = 0;
    std::string bytes;
    EXPECT_TRUE(ReadValue(c.foreign, "w", type, bytes)) << "the other program's key stays";
    EXPECT_FALSE(ReadValue(game, "v", type, bytes)) << "nothing of the run's stays";
    HKEY key = nullptr;
    const bool gameThere = RegOpenKeyExA(HKEY_CURRENT_USER, game.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (gameThere) RegCloseKey(key);
    EXPECT_EQ(gameThere, c.gameStays);
    EXPECT_FALSE(Exists(journalPath));
  }
  SHDeleteKeyA(HKEY_CURRENT_USER, maker.c_str());
}

// A key the run made below another one it made, that cannot be put back yet, keeps the one above it
// waiting in the journal too: that key holds the run's own key, not another program's.
TEST(RegistrySnapshot, AKeyAboveOneThatCannotGoYetWaitsWithIt) {
  const std::string base = "Software\\InstJournalNested";
  const std::string game = base + "\\Game";
  const std::string sub = game + "\\Sub";
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, base.c_str());
  const std::string journalPath = FreshFolder("jn-registry-nested") + "run.journal";
  auto setValue = [](const std::string &subkey, const char *name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2), ERROR_SUCCESS);
    RegCloseKey(key);
  };
  auto hasValue = [](const std::string &subkey, const char *name) {
    char text[8] = {};
    DWORD size = sizeof(text);
    return RegGetValueA(HKEY_LOCAL_MACHINE, subkey.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) == ERROR_SUCCESS;
  };
  CopyJournal journal;
  journal.keepOnDisk(journalPath);
  ASSERT_TRUE(journal.keyToChange(HKEY_LOCAL_MACHINE, game));
  setValue(game, "g");
  ASSERT_TRUE(journal.keyToChange(HKEY_LOCAL_MACHINE, sub));
  setValue(sub, "s");
  setValue(sub + "\\Foreign", "f");  // keeps Sub, whose value then cannot go while its rights refuse it
  {
    KeyRights rights(sub.c_str());
    ASSERT_TRUE(rights.apply(KEY_READ, KEY_SET_VALUE));
    std::vector<RestoreFailure> failures;
    EXPECT_FALSE(journal.undo(&failures));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, "HKEY_LOCAL_MACHINE\\" + sub);
    EXPECT_TRUE(hasValue(game, "g")) << "Game waits for Sub: not taken for another program's key";
  }
  CopyJournal next;
  ASSERT_TRUE(next.load(journalPath));
  EXPECT_TRUE(next.undo());
  EXPECT_FALSE(hasValue(sub, "s"));
  EXPECT_FALSE(hasValue(game, "g")) << "Game was still the run's to undo";
  EXPECT_TRUE(hasValue(sub + "\\Foreign", "f"));
  EXPECT_FALSE(Exists(journalPath));
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, base.c_str());
}

// Which journals hold a run that the next start has to undo.
TEST(JournalFileRecords, AnUnfinishedRunIsOneWithChangesAfterTheLastCompletion) {
  const std::string folder = FreshFolder("jn-records");
  struct Case {
    std::vector<JournalRecord> records;
    bool unfinished;
  };
  const std::vector<Case> cases = {
      {{{"inst-journal", "1"}}, false},
      {{{"inst-journal", "1"}, {"new", "C:\\a\tb%c\r\nd"}}, true},
      {{{"inst-journal", "1"}, {"aside", "C:\\x", "C:\\x.instbak", "32", "1.2", "1.2", "1.2"}, {"done"}}, false},
      {{{"inst-journal", "1"}, {"aside", "C:\\x", "C:\\x.instbak", "32", "1.2", "1.2", "1.2"}, {"done"},
        {"folder", "C:\\y"}},
       true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = folder + std::to_string(i) + ".journal";
    JournalFile file;
    ASSERT_TRUE(file.rewrite(path, cases[i].records));
    file.close();
    std::vector<JournalRecord> read;
    ASSERT_TRUE(JournalFile::read(path, read));
    EXPECT_EQ(read, cases[i].records) << "case " << i << ": every byte of every field comes back";
    EXPECT_EQ(JournalShowsUnfinishedRun(path), cases[i].unfinished) << "case " << i;
  }
  EXPECT_FALSE(JournalShowsUnfinishedRun(folder + "none.journal"));
}
}  // namespace
