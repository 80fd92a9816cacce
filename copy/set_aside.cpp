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

// The file name after the folder part.
std::string NamePart(const std::string &path) { return path.substr(FolderPart(path).size()); }

// Candidate number (1..kMaxNumber) for the file at path. The short form keeps the name's length but
// for one byte, so it fits wherever the file's own path fits.
std::string Candidate(const std::string &path, int number) {
  std::string name = path + kSuffix;
  if (number > 1) name += std::to_string(number);
  if (name.size() < MAX_PATH) return name;
  const std::string folder = FolderPart(path);
  const std::string own = NamePart(path);
  // The name without its last character (a double-byte one whole).
  const char *last = own.c_str();
  for (const char *p = own.c_str(); *p != '\0'; p = CharNextA(p)) last = p;
  std::string shortName = own.substr(0, static_cast<size_t>(last - own.c_str())) + "~" + std::to_string(number);
  return folder + shortName;
}

// The name the file system keeps for path, with its case; path itself when it cannot tell.
std::string WithRealCase(const std::string &path) {
  WIN32_FIND_DATAA found = {};
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path;
  FindClose(search);
  std::string real = FolderPart(path) + found.cFileName;
  return lstrcmpiA(real.c_str(), path.c_str()) == 0 ? real : path;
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

bool ChooseSetAside(const std::string &path, SetAsideFile &out) {
  SetAsideFile file;
  file.path = WithRealCase(path);
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file.data)) return false;
  for (int number = 1; number <= kMaxNumber; ++number) {
    file.aside = Candidate(file.path, number);
    // The short form with two digits may be one byte too long where one digit fits.
    if (file.aside.size() >= MAX_PATH) continue;
    // Never over an older set-aside file: it may be all that is left of a file from a run that died.
    if (GetFileAttributesA(file.aside.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    out = file;
    return true;
  }
  return false;
}

bool MoveAside(const SetAsideFile &file) { return MoveFileA(file.path.c_str(), file.aside.c_str()) != FALSE; }

bool SetAside(const std::string &path, SetAsideFile &out) {
  SetAsideFile file;
  if (!ChooseSetAside(path, file) || !MoveAside(file)) return false;
  out = file;
  return true;
}

bool CopyAside(const std::string &path, SetAsideFile &out) {
  SetAsideFile file;
  if (!ChooseSetAside(path, file)) return false;
  if (!CopyFileA(path.c_str(), file.aside.c_str(), TRUE)) return false;
  // The copy is all that is left of the file once it is written over: on the disk before that. Its own
  // attributes do not matter (putting it back gives the original's), but read-only would refuse the flush.
  SetFileAttributesA(file.aside.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE copy = CreateFileA(file.aside.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
  if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
  if (!flushed) {
    DropSetAside(file);
    return false;
  }
  out = file;
  return true;
}

bool HeldByAnotherProgram(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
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
