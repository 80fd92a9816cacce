#include "sysinfo/long_path.h"

#include <windows.h>

#include "framework/owned_handle.h"
#include "sysinfo/path_rules.h"

namespace {

// The full form of path (".." and "." resolved by the system's own rules); "" when it has none.
std::string fullPathOf(const std::string &path) {
  char full[MAX_PATH + 1] = {};
  char *name = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, &name);
  return length == 0 || length >= MAX_PATH ? std::string() : std::string(full);
}

// The long form of a path that exists; "" when it does not.
std::string existingLongPath(const std::string &path) {
  char longPath[MAX_PATH + 1] = {};
  const DWORD length = GetLongPathNameA(path.c_str(), longPath, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::string() : std::string(longPath);
}

}  // namespace

std::string LongPathOf(const std::string &path) {
  if (path.empty()) return path;
  const std::string full = fullPathOf(path);
  if (full.empty()) return path;
  // The existing part is expanded; the rest (a folder not made yet) is kept as written.
  std::string head = full;
  std::string tail;
  for (;;) {
    std::string expanded = existingLongPath(head);
    if (!expanded.empty()) {
      if (tail.empty()) return expanded;
      if (!PathParts(expanded).back().empty()) expanded += '\\';  // a root keeps its own backslash
      return expanded + tail;
    }
    const std::string parent = ParentFolder(head);
    if (parent.empty() || parent.size() >= head.size()) return full;
    const bool root = PathParts(parent).back().empty();
    const std::string name = head.substr(parent.size() + (root ? 0 : 1));
    tail = tail.empty() ? name : name + "\\" + tail;
    head = parent;
  }
}

std::string FinalPathOf(const std::string &path) {
  typedef DWORD(WINAPI * FinalPathFunction)(HANDLE, LPSTR, DWORD, DWORD);
  // Looked up at run time: a program that imported it would not start on the systems before Vista.
  const FinalPathFunction finalPath = reinterpret_cast<FinalPathFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
  if (finalPath == nullptr) return std::string();
  OwnedHandle handle;
  *handle.out() = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle.get() == INVALID_HANDLE_VALUE) return std::string();
  char final[MAX_PATH + 8] = {};
  const DWORD length = finalPath(handle.get(), final, MAX_PATH + 7, 0);
  if (length == 0 || length >= MAX_PATH + 7) return std::string();
  std::string result = final;
  // "\\?\C:\..." for a drive; a UNC answer ("\\?\UNC\...") is not a drive path and is kept whole.
  if (result.compare(0, 4, "\\\\?\\") == 0 && result.size() > 6 && result[5] == ':') result = result.substr(4);
  return LongPathOf(result);
}
