/*
 * Helpers for the register tests, each working directly on the file system, the HKEY_LOCAL_MACHINE
 * registry or an InfCtrl file. LoadInstInf writes an inst.inf and parses it through InstSettings.
 * The registry readers return false or an empty result on any failure rather than stopping the
 * test. ScratchFolder empties a folder on construction and removes it again when destroyed.
 */
#include "tests/register/register_fixture.h"

#include <shlobj.h>

#include "tests/register/link_reader.h"

bool LoadInstInf(InstSettings &settings, const std::string &folder, const std::string &text) {
  std::string path = folder + "\\inst.inf";
  WriteBytes(path, text);
  InstTypeList types;
  // loadInstInf returns 0 on success. The type list it fills is thrown away, as only the settings
  // are wanted.
  return settings.loadInstInf(path.c_str(), types) == 0;
}

std::string ShellFolder(int csidl) {
  char folder[MAX_PATH] = {};
  // Gives an empty string when the folder cannot be resolved, so paths built on it start with a
  // backslash.
  if (!SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE)) return std::string();
  return folder;
}



std::vector<std::string> ListFiles(const std::string &folder, const char *pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Only files are listed; entries that are folders are skipped.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

bool RegText(const std::string &key, const char *name, std::string &text) {
  text.clear();
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  char data[2048] = {};
  // One byte is held back, so the zero-filled buffer still ends with a NUL even when the stored
  // value has none.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  bool found = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE *>(data), &size) == ERROR_SUCCESS &&
               type == REG_SZ;
  RegCloseKey(handle);
  if (found) text = data;
  return found;
}

bool KeyWriteTime(const std::string &key, ULONGLONG &time) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  FILETIME written = {};
  bool known = RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, &written) == ERROR_SUCCESS;
  RegCloseKey(handle);
  // Joins the FILETIME halves into one number in 100-nanosecond units. The tests only compare two
  // such numbers with each other.
  time = (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return known;
}

// Any failure is ignored; RegDeleteKeyA does not remove a key that still has subkeys.
void DeleteKey(const std::string &key) { RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()); }

ScratchFolder::ScratchFolder(const std::string &path) : path_(path) {
  // Clears anything left from before, so the folder always starts empty.
  RemoveTree(path_);
  MakeFolders(path_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::vector<std::string> ValuesIn(const std::string &path, const char *key) {
  InfCtrl file;
  file.open(path.c_str(), MODE_READ);
  std::vector<std::string> values;
  // Reads each value stored under key, by index, in file order; a missing key gives an empty list.
  for (int i = 0; i < file.count(key); ++i) values.push_back(file.get(key, i));
  return values;
}
