/*
 * Helpers for the copy-engine tests. They build repeatable byte patterns, give each test an empty
 * folder, set a file's times and attributes, and drive a CopyJob step by step. ReadSeam swaps the
 * job's ReadFile routine for SeamedReadFile. The constructor, SeamedReadFile and the ReadSeam
 * methods share the file-scope globals, so only one seam's state is live at a time. HasBytes
 * reports a mismatch as sizes and the first differing offset, not as the whole content.
 */
#include "tests/copy/copy_test_util.h"

#include <cstdlib>

#include "gtest/gtest.h"

std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // The seed is mixed into the starting state, so different seeds give different sequences of the
  // same size.
  unsigned state = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    // The upper bits of the advancing state are XORed with the 16384-byte block index. For
    // example, byte 20000 is XORed with 1 and byte 100 with 0. A block written twice or skipped
    // therefore leaves different bytes where it lands.
    bytes[i] = static_cast<char>((state >> 16) ^ (i / 16384));
  }
  return bytes;
}







std::string FreshFolder(const std::string &name) {
  std::string folder = "C:\\copytest\\" + name;
  // Clears whatever an earlier run left, so each test starts from an empty folder.
  RemoveTree(folder);
  MakeFolders(folder);
  return folder + "\\";
}


void Age(const std::string &path, DWORD attributes, int days) {
  // Share mode 0 opens the file exclusively, and FILE_WRITE_ATTRIBUTES is enough access for
  // SetFileTime.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  ULARGE_INTEGER value;
  // One day is 864000000000 FILETIME units of 100 ns, so days = 3 lands three days after the base
  // value.
  value.QuadPart = 130000000000000000ull + static_cast<ULONGLONG>(days) * 864000000000ull;
  FILETIME when = {value.LowPart, value.HighPart};
  EXPECT_TRUE(SetFileTime(file, &when, &when, &when));
  CloseHandle(file);
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
}

InstTypeInfo TypeOf(const std::vector<std::string> &entries) {
  InstTypeInfo type("test");
  for (const std::string &entry : entries) type.entries.push_back(entry);
  return type;
}

std::vector<IoResult> RunSteps(CopyJob &job, int maxSteps) {
  std::vector<IoResult> results;
  for (int i = 0; i < maxSteps; ++i) {
    IoResult result = job.step();
    results.push_back(result);
    // The status that stops the loop is still pushed, so results.back() is the ending status. If
    // maxSteps runs out first, it is whatever the last step returned.
    if (result.status != COPY_WAITING && result.status != COPY_OK && result.status != COPY_FILE_DONE) break;
  }
  return results;
}

#include <atomic>

#include "copy/copy_seams.h"

namespace {
std::atomic<int> g_seamCall{0};
std::atomic<int> g_seamCalls{0};
std::atomic<int> g_seamMode{0};
HANDLE g_seamReached = nullptr;
HANDLE g_seamRelease = nullptr;
ReadFileRoutine g_seamPrevious = nullptr;

BOOL WINAPI SeamedReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD done, LPOVERLAPPED overlapped) {
  // Calls are counted across every thread that reads through the routine, starting from 1 after
  // the constructor reset the count.
  int call = ++g_seamCalls;
  int target = g_seamCall.load();
  switch (g_seamMode.load()) {
    case ReadSeam::HOLD:
      if (call == target) {
        SetEvent(g_seamReached);
        // The target read blocks here until release(), then goes on to the real ReadFile, so the
        // held read still completes.
        WaitForSingleObject(g_seamRelease, INFINITE);
      }
      break;
    case ReadSeam::FAIL_ONCE:
    case ReadSeam::FAIL_FROM_THEN_ON:
      // FAIL_ONCE fails only the target call; FAIL_FROM_THEN_ON fails it and every call after it.
      if (call == target || (g_seamMode.load() == ReadSeam::FAIL_FROM_THEN_ON && call > target)) {
        SetEvent(g_seamReached);
        SetLastError(ERROR_CRC);
        return FALSE;
      }
      break;
  }
  return ReadFile(file, buffer, toRead, done, overlapped);
}
}  // namespace

ReadSeam::ReadSeam(int call, Mode mode) {
  g_seamCall = call;
  g_seamCalls = 0;
  g_seamMode = mode;
  // Both events are manual-reset: once set, they stay set. A repeated waitReached stays true, and
  // a release() before the target read lets it pass straight through.
  g_seamReached = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_seamRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The counter and mode are set before the routine is swapped in, so the first seamed read
  // already sees them.
  g_seamPrevious = g_readFileRoutine.exchange(&SeamedReadFile);
}

ReadSeam::~ReadSeam() {
  // Sets the release event before restoring the routine, so a read still held at the target is not
  // left blocked.
  release();
  g_readFileRoutine.store(g_seamPrevious);
  // Every test ends its copy before its seam goes, so no reader is inside the routine any more.
  CloseHandle(g_seamReached);
  CloseHandle(g_seamRelease);
}

bool ReadSeam::waitReached(DWORD timeoutMs) { return WaitForSingleObject(g_seamReached, timeoutMs) == WAIT_OBJECT_0; }

void ReadSeam::release() { SetEvent(g_seamRelease); }

int ReadSeam::calls() const { return g_seamCalls.load(); }

testing::AssertionResult HasBytes(const std::string &path, const std::string &expected) {
  std::string actual = ReadBytes(path);
  if (actual == expected) return testing::AssertionSuccess();
  // ReadBytes gives the text <missing> for a file it cannot open; that is reported as such rather
  // than as a size mismatch.
  if (actual == "<missing>") return testing::AssertionFailure() << path << " cannot be opened";
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, expected " << expected.size()
                                     << "; first difference at byte " << at;
}
