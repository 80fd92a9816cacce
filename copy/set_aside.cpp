#include "copy/set_aside.h"

#include <cstdio>

namespace {
// A name the game never looks for, that still says which file it was: "game.exe.instbak".
const char kSuffix[] = ".instbak";
const int kMaxNumber = 99;

// The folder part of path with its backslash; empty when there is none (a double-byte character's
// second byte does not count).
std::string FolderPart(const std::string &path) {
  const char *start = path.c_str();
  const char *afterSlash = start;
  for (const char *p = start; *p != '\0'; p = CharNextA(p))
    if (*p == '\\') afterSlash = p + 1;
  return std::string(start, afterSlash);
}

std::string Candidate(const std::string &path, int number) {
  std::string name = path + kSuffix;
  if (number > 1) name += std::to_string(number);
  if (name.size() < MAX_PATH) return name;
  // A name too long for a path buffer: a short one in the same folder, still recognisable by its suffix.
  char shortName[32];
  std::snprintf(shortName, sizeof(shortName), "~inst%d%s", number, kSuffix);
  return FolderPart(path) + shortName;
}

bool SameTime(const FILETIME &a, const FILETIME &b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool RestoreTimes(const SetAsideFile &file) {
  WIN32_FILE_ATTRIBUTE_DATA now = {};
  if (GetFileAttributesExA(file.path.c_str(), GetFileExInfoStandard, &now) &&
      SameTime(now.ftCreationTime, file.data.ftCreationTime) &&
      SameTime(now.ftLastAccessTime, file.data.ftLastAccessTime) &&
      SameTime(now.ftLastWriteTime, file.data.ftLastWriteTime)) {
    return true;
  }
  HANDLE handle = CreateFileA(file.path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool set = SetFileTime(handle, &file.data.ftCreationTime, &file.data.ftLastAccessTime,
                         &file.data.ftLastWriteTime) != FALSE;
  CloseHandle(handle);
  return set;
}
}  // namespace

bool SetAside(const std::string &path, SetAsideFile &out) {
  SetAsideFile file;
  file.path = path;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file.data)) return false;
  for (int number = 1; number <= kMaxNumber; ++number) {
    file.aside = Candidate(path, number);
    if (file.aside.size() >= MAX_PATH) return false;
    // Never over an older set-aside file: it may be all that is left of a file from a run that died.
    if (GetFileAttributesA(file.aside.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!MoveFileA(path.c_str(), file.aside.c_str())) return false;
    out = file;
    return true;
  }
  return false;
}

bool PutBack(const SetAsideFile &file) {
  if (!MoveFileA(file.aside.c_str(), file.path.c_str())) return false;
  // The times first: a read-only file may refuse them afterwards.
  bool ok = true;
  DWORD attributes = file.data.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(file.path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!RestoreTimes(file)) ok = false;
  if (GetFileAttributesA(file.path.c_str()) != attributes && !SetFileAttributesA(file.path.c_str(), attributes))
    ok = false;
  return ok;
}

bool DropSetAside(const SetAsideFile &file) {
  SetFileAttributesA(file.aside.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(file.aside.c_str()) != FALSE;
}
