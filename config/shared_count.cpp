/*
 * Reads, writes and removes the per-file share counts in the SharedDLLs key, opening the key
 * afresh on each call. A read turns every failure into 0, while a write or a removal reports
 * failure as false.
 */
#include "config/shared_count.h"

#include "config/reg_key.h"

const char kSharedFilesKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

DWORD SharedFileCount(const std::string &path) {
  RegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  DWORD count = 0;
  DWORD size = sizeof count;
  // A value of another type or size, such as a string, counts as 0 instead of being read as a
  // number.
  if (RegQueryValueExA(key.get(), path.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&count), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof count)
    return 0;
  return count;
}

bool SetSharedFileCount(const std::string &path, DWORD count) {
  RegKey key;
  // The key is created when it is missing, so the first count can be written even on a system that
  // has none yet.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      key.out(), nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&count),
                        sizeof count) == ERROR_SUCCESS;
}

bool ForgetSharedFile(const std::string &path) {
  RegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, KEY_SET_VALUE, key.out()) != ERROR_SUCCESS) return false;
  return RegDeleteValueA(key.get(), path.c_str()) == ERROR_SUCCESS;
}
