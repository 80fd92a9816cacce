#include "config/reg_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace {
// A registry key handle closed with its owner.
class OpenKey {
 public:
  OpenKey() = default;
  virtual ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey &) = delete;
  OpenKey &operator=(const OpenKey &) = delete;
  bool open(HKEY root, const std::string &subkey, REGSAM access) {
    return RegOpenKeyExA(root, subkey.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  bool create(HKEY root, const std::string &subkey) {
    return RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::string Hex(const BYTE *data, DWORD size) {
  std::string out;
  char two[3];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(two, sizeof(two), "%02x", data[i]);
    out += two;
  }
  return out;
}

std::vector<BYTE> Bytes(const std::string &hex) {
  std::vector<BYTE> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  return out;
}

// Value names and texts are read and written through the wide functions: the A functions would pass them
// through the system's code page, and a name or text it cannot write would not come back.
std::wstring Wide(const std::string &text) {
  if (text.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

std::string HexOfName(const std::wstring &name) {
  return Hex(reinterpret_cast<const BYTE *>(name.data()), static_cast<DWORD>(name.size() * sizeof(wchar_t)));
}

std::wstring NameOfHex(const std::string &hex) {
  std::vector<BYTE> bytes = Bytes(hex);
  std::wstring name(bytes.size() / sizeof(wchar_t), L'\0');
  if (!name.empty()) std::memcpy(&name[0], bytes.data(), name.size() * sizeof(wchar_t));
  return name;
}

// name, type, bytes of every value of the key.
bool ReadValues(HKEY key, std::vector<std::string> &out) {
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName, &longestData,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  std::vector<wchar_t> name(longestName + 2);
  std::vector<BYTE> data(longestData + 2);
  for (DWORD i = 0; i < count; ++i) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
      return false;
    out.push_back(HexOfName(std::wstring(name.data(), nameSize)));
    out.push_back(std::to_string(type));
    out.push_back(Hex(data.data(), dataSize));
  }
  return true;
}

// The key above subkey (a double-byte character's second byte is no separator); empty at the top.
std::string Parent(const std::string &subkey) {
  const char *start = subkey.c_str();
  const char *lastSlash = nullptr;
  for (const char *p = start; *p != '\0'; p = CharNextA(p))
    if (*p == '\\') lastSlash = p;
  return lastSlash == nullptr ? std::string() : std::string(start, lastSlash);
}

bool SetValue(HKEY key, const std::wstring &name, const std::string &type, const std::string &hexData) {
  std::vector<BYTE> data = Bytes(hexData);
  return RegSetValueExW(key, name.c_str(), 0, static_cast<DWORD>(std::strtoul(type.c_str(), nullptr, 10)),
                        data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// Deletes the values of a key; true when none is left.
bool DeleteAllValues(HKEY root, const std::string &subkey) {
  OpenKey key;
  if (!key.open(root, subkey, KEY_READ | KEY_SET_VALUE)) return false;
  std::vector<std::string> values;
  if (!ReadValues(key.get(), values)) return false;
  bool deleted = true;
  for (size_t i = 0; i + 2 < values.size(); i += 3)
    if (RegDeleteValueW(key.get(), NameOfHex(values[i]).c_str()) != ERROR_SUCCESS) deleted = false;
  return deleted;
}

// Deletes subkey and the keys above it up to, not including, stop. A key that another program has put a key
// of its own into since is that program's now: it stays (subkey itself without values: it did not exist
// before the run, so they were the run's), and the run's part is undone all the same; else one foreign key
// would keep the run from ever counting as undone.
bool DeleteMadeKeys(HKEY root, std::string subkey, const std::string &stop) {
  bool deepest = true;
  while (!subkey.empty() && lstrcmpiA(subkey.c_str(), stop.c_str()) != 0) {
    {
      OpenKey key;
      if (key.open(root, subkey, KEY_READ)) {
        DWORD keys = 0;
        RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
        if (keys > 0) return !deepest || DeleteAllValues(root, subkey);
      }
    }
    LONG result = RegDeleteKeyA(root, subkey.c_str());
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return false;
    subkey = Parent(subkey);
    deepest = false;
  }
  return true;
}
}  // namespace

const char *RootName(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return "HKLM";
  if (root == HKEY_CURRENT_USER) return "HKCU";
  return nullptr;
}

HKEY RootNamed(const std::string &name) {
  if (name == "HKLM") return HKEY_LOCAL_MACHINE;
  if (name == "HKCU") return HKEY_CURRENT_USER;
  return nullptr;
}

std::vector<std::string> SnapshotKey(HKEY root, const std::string &subkey) {
  OpenKey key;
  if (key.open(root, subkey, KEY_READ)) {
    std::vector<std::string> snapshot = {"key"};
    if (ReadValues(key.get(), snapshot)) return snapshot;
    return {};
  }
  std::string existing = Parent(subkey);
  while (!existing.empty()) {
    OpenKey above;
    if (above.open(root, existing, KEY_READ)) break;
    existing = Parent(existing);
  }
  return {"nokey", existing};
}

bool RestoreKey(HKEY root, const std::string &subkey, const std::vector<std::string> &snapshot) {
  if (snapshot.size() == 2 && snapshot[0] == "nokey") return DeleteMadeKeys(root, subkey, snapshot[1]);
  if (snapshot.empty() || snapshot[0] != "key" || (snapshot.size() - 1) % 3 != 0) return false;
  OpenKey key;
  if (!key.create(root, subkey)) return false;
  std::vector<std::string> now;
  if (!ReadValues(key.get(), now)) return false;
  bool restored = true;
  // Values the run added go; names compared as the bytes they were read as.
  for (size_t i = 0; i + 2 < now.size(); i += 3) {
    bool kept = false;
    for (size_t j = 1; j + 2 < snapshot.size(); j += 3)
      if (snapshot[j] == now[i]) kept = true;
    if (kept) continue;
    if (RegDeleteValueW(key.get(), NameOfHex(now[i]).c_str()) != ERROR_SUCCESS) restored = false;
  }
  for (size_t j = 1; j + 2 < snapshot.size(); j += 3)
    if (!SetValue(key.get(), NameOfHex(snapshot[j]), snapshot[j + 1], snapshot[j + 2])) restored = false;
  return restored;
}

std::vector<std::string> SnapshotValue(HKEY root, const std::string &subkey, const std::string &name) {
  OpenKey key;
  if (key.open(root, subkey, KEY_READ)) {
    DWORD type = 0;
    DWORD size = 0;
    const std::wstring wideName = Wide(name);
    if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<BYTE> data(size + 2);
      DWORD got = size;
      if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS) return {};
      return {"value", std::to_string(type), Hex(data.data(), got)};
    }
  }
  return {"novalue"};
}

bool RestoreValue(HKEY root, const std::string &subkey, const std::string &name,
                  const std::vector<std::string> &snapshot) {
  if (snapshot.size() == 1 && snapshot[0] == "novalue") {
    OpenKey key;
    if (!key.open(root, subkey, KEY_SET_VALUE)) return true;  // no key, no value
    LONG result = RegDeleteValueW(key.get(), Wide(name).c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }
  if (snapshot.size() != 3 || snapshot[0] != "value") return false;
  OpenKey key;
  if (!key.create(root, subkey)) return false;
  return SetValue(key.get(), Wide(name), snapshot[1], snapshot[2]);
}
