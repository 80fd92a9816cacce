/*
 * File helpers for tests under a Wine prefix. They build DOS paths to the prefix and its drive
 * folders, write and read whole files, and make and remove folder trees. TreeSnapshot records each
 * entry's attributes, size, content hash and times, so that two snapshots of the same tree can be
 * compared for changes.
 */
#include "tests/support/test_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "gtest/gtest.h"

std::string PrefixDosPath() {
  char unixPath[1024] = {};
  DWORD length = GetEnvironmentVariableA("WINEPREFIX", unixPath, sizeof(unixPath));
  EXPECT_GT(length, 0u) << "WINEPREFIX is not set: run the test through tools/winerun.sh";
  // A length at or above the buffer size is the size the variable needs, meaning it did not fit.
  if (length == 0 || length >= sizeof(unixPath)) return std::string();
  std::string path = std::string("Z:") + unixPath;
  for (char &c : path) {
    if (c == '/') c = '\\';
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// For 'T' this gives the prefix path followed by "\drives\T".
std::string DriveFolder(char letter) { return PrefixDosPath() + "\\drives\\" + std::string(1, letter); }

void WriteBytes(const std::string &path, const std::string &bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write " << path << ", error " << GetLastError();
  DWORD written = 0;
  // An empty string skips WriteFile and leaves written at 0, which still equals the size, so empty
  // files pass both checks.
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  EXPECT_TRUE(ok) << path;
  EXPECT_EQ(written, bytes.size()) << path;
}

void WriteBytesW(const std::wstring &path, const std::string &bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write a file, error " << GetLastError();
  DWORD written = 0;
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  EXPECT_TRUE(ok);
  EXPECT_EQ(written, bytes.size());
}

std::string ReadBytes(const std::string &path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A missing file reads as this marker text rather than as empty, so a missing file and an empty
  // file compare differently.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolders(const std::string &folder) {
  std::string path;
  // Creates each prefix ending at a backslash, then the whole path. For "T:\a\b" it creates "T:\a"
  // and then "T:\a\b"; the bare drive "T:" is skipped. Failures for folders that already exist are
  // ignored, and only the final check counts.
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '\\') {
      if (!path.empty() && path.back() != ':') CreateDirectoryA(path.c_str(), nullptr);
    }
    if (i < folder.size()) path += folder[i];
  }
  EXPECT_TRUE(IsFolder(folder)) << "cannot make " << folder;
}

void RemoveTree(const std::string &folder) {
  std::string base = folder;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((base + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = base + "\\" + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // Clearing attributes first lets read-only entries be deleted.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: only the link goes, never what it leads to.
        if (!RemoveDirectoryA(path.c_str())) DeleteFileA(path.c_str());
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Removes the folder itself only after its contents; this fails if any entry inside could not be
  // removed.
  RemoveDirectoryA(base.c_str());
}

namespace {
void SnapshotInto(const std::string &base, const std::string &prefix, std::vector<std::string> &lines) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((base + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string relative = prefix + name;
    char line[160];
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Folder lines carry a backslash after the name and no size, hash or times.
      std::snprintf(line, sizeof line, "\\ attributes %lx", static_cast<unsigned long>(found.dwFileAttributes));
      lines.push_back(relative + line);
      SnapshotInto(base + "\\" + name, relative + "\\", lines);
      continue;
    }
    // FNV-1a: enough to tell changed bytes apart without keeping them.
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : ReadBytes(base + "\\" + name)) hash = (hash ^ c) * 1099511628211ull;
    // Only the low 32 bits of the size are recorded.
    std::snprintf(line, sizeof line, " attributes %lx size %lu hash %016llx created %08lx%08lx written %08lx%08lx",
                  static_cast<unsigned long>(found.dwFileAttributes), static_cast<unsigned long>(found.nFileSizeLow),
                  hash, static_cast<unsigned long>(found.ftCreationTime.dwHighDateTime),
                  static_cast<unsigned long>(found.ftCreationTime.dwLowDateTime),
                  static_cast<unsigned long>(found.ftLastWriteTime.dwHighDateTime),
                  static_cast<unsigned long>(found.ftLastWriteTime.dwLowDateTime));
    lines.push_back(relative + line);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
}  // namespace

std::vector<std::string> TreeSnapshot(const std::string &folder) {
  std::string base = folder;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  std::vector<std::string> lines;
  SnapshotInto(base, "", lines);
  // Sorting makes the result independent of the order in which the file system returns entries.
  std::sort(lines.begin(), lines.end());
  return lines;
}
