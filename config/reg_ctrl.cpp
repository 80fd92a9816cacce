/*
 * Keeps one registry key's text, binary and number values in memory. open copies them in, get and
 * set work on that copy, and close(true) writes the copy back through a key it opens again. Only
 * numbers passed to setNumber are written; numbers that were only read are not. open must succeed
 * first: close refuses an object that was never opened or whose subkey is empty.
 */
#include "config/reg_ctrl.h"

#include "config/reg_key.h"

#include <cstring>
#include <vector>

namespace {

// Opens the key when it exists and creates it otherwise; used both for MODE_UPDATE on a missing
// key and for every save.
bool createKey(HKEY root, const char *subkey, RegKey &handle) {
  return RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         handle.out(), nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool RegCtrl::open(const char *path, int openMode, HKEY rootKey) {
  // Mode and root are kept even when the open fails below.
  mode = openMode;
  root = rootKey;
  const size_t length = path != nullptr ? std::strlen(path) : 0;
  if (length >= sizeof subkey) {
    // A cut path would name another key, and a later save would write there.
    subkey[0] = '\0';
    return false;
  }
  // length + 1 also copies the terminator; a null path becomes the empty subkey.
  std::memcpy(subkey, path != nullptr ? path : "", length + 1);

  RegKey handle;
  const REGSAM access = mode == MODE_READ ? KEY_READ : KEY_ALL_ACCESS;
  if (RegOpenKeyExA(root, subkey, 0, access, handle.out()) != ERROR_SUCCESS) {
    *handle.out() = nullptr;  // a failed open may leave anything there
    if (mode != MODE_UPDATE || !createKey(root, subkey, handle)) return false;
  }

  DWORD valueCount = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyA(handle.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    // When the key cannot be queried, it is still opened, with no values held.
    valueCount = 0;
  }
  // The longest name may be counted in UTF-16 units, while a cp932 name takes up to two bytes for each.
  std::vector<char> name(static_cast<size_t>(longestName) * 2 + 1);
  std::vector<BYTE> data(static_cast<size_t>(longestData) + 1);
  for (DWORD index = 0; index < valueCount; ++index) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    // The buffer is one byte longer than longestData, but only longestData is offered to the call.
    DWORD dataSize = longestData;
    DWORD type = 0;
    if (RegEnumValueA(handle.get(), index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) !=
        ERROR_SUCCESS) {
      continue;
    }
    if (dataSize > longestData) dataSize = longestData;
    const char *bytes = reinterpret_cast<const char *>(data.data());
    std::string value;
    if (type == REG_SZ) {
      // A text is cut at its first zero byte, so the stored terminator is dropped. For example,
      // data "ab\0" of size 3 is held as "ab".
      const void *zero = std::memchr(bytes, 0, dataSize);
      value.assign(bytes, zero != nullptr ? static_cast<const char *>(zero) - bytes : dataSize);
    } else if (type == REG_BINARY) {
      value.assign(bytes, dataSize);
    } else if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
      DWORD number = 0;
      std::memcpy(&number, bytes, sizeof number);
      numbers.emplace(std::string(name.data(), nameSize), number);
      continue;
    } else {
      continue;  // expandable and multi-part texts are neither held nor written back
    }
    values.emplace(std::string(name.data(), nameSize), value);  // the first of equal names is kept
  }
  isOpen = true;
  return true;
}

bool RegCtrl::get(const char *name, std::string &out) const {
  const auto it = values.find(name != nullptr ? name : "");
  if (it == values.end()) {
    out.clear();
    return false;
  }
  out = it->second;
  return true;
}

bool RegCtrl::set(const char *name, const std::string &value) {
  if (mode != MODE_UPDATE) return false;
  // A null name stands for the empty name, the key's default value.
  values[name != nullptr ? name : ""] = value;
  return true;
}

bool RegCtrl::getNumber(const char *name, DWORD &out) const {
  const auto it = numbers.find(name != nullptr ? name : "");
  out = it != numbers.end() ? it->second : 0;
  return it != numbers.end();
}

bool RegCtrl::setNumber(const char *name, DWORD value) {
  if (mode != MODE_UPDATE) return false;
  numbers[name != nullptr ? name : ""] = value;
  // Numbers are also recorded in numbersSet, so that close writes only numbers that were set.
  numbersSet[name != nullptr ? name : ""] = value;
  return true;
}

bool RegCtrl::close(bool save) {
  // An empty subkey comes from an open whose path was too long, or from an empty path.
  if (!isOpen || subkey[0] == '\0') return false;
  if (mode != MODE_UPDATE || !save) {
    isOpen = false;
    return true;
  }
  RegKey handle;
  if (!createKey(root, subkey, handle)) return false;
  // Every value is tried; one the key refuses makes the save a failure, and the object stays open.
  bool stored = true;
  for (const auto &entry : values) {
    const std::string &value = entry.second;
    const BYTE *bytes = reinterpret_cast<const BYTE *>(value.c_str());
    LONG result;
    // The type is chosen from the bytes alone: a binary value read without any zero byte is
    // written back as REG_SZ.
    if (value.find('\0') != std::string::npos) {
      result = RegSetValueExA(handle.get(), entry.first.c_str(), 0, REG_BINARY, bytes,
                              static_cast<DWORD>(value.size()));
    } else {
      result = RegSetValueExA(handle.get(), entry.first.c_str(), 0, REG_SZ, bytes,
                              static_cast<DWORD>(value.size() + 1));
    }
    stored = stored && result == ERROR_SUCCESS;
  }
  for (const auto &number : numbersSet) {
    const LONG result = RegSetValueExA(handle.get(), number.first.c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE *>(&number.second), sizeof number.second);
    stored = stored && result == ERROR_SUCCESS;
  }
  // isOpen stays true, so close can be called again to retry the save.
  if (!stored) return false;
  isOpen = false;
  return true;
}
