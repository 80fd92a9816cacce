/*
 * Builds throwaway installations for the uninstaller tests and removes them again. FakeInstall
 * wipes and recreates its folder, and MakeFile, MakeKey and SetSharedCount create extra files,
 * HKLM keys and SharedDLLs counts, noting each one in the owner so that its destructor deletes
 * them. InfText collects uninst.inf text, which writeInf saves into the folder. RunSilently then
 * loads a plan from that folder and runs the whole uninstallation in this process. The folder-link
 * helpers run host programs on paths that Wine's wine_get_unix_file_name translates, and they fail
 * when that export is absent.
 */
#include "tests/uninst/uninst_fixture.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <functional>

#include "config/reg_key.h"
#include "tests/support/dialog_driver.h"
#include "gtest/gtest.h"
#include "tests/support/test_files.h"
#include "uninst/remover.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

// Each value is written in double quotes on its own tab-indented line, and the list ends with a
// semicolon. For example, add("Files", {"a", "b"}) appends "Files =\r\n\t\"a\",\r\n\t\"b\";\r\n",
// and an empty list appends "Files =\r\n;\r\n".
InfText &InfText::add(const std::string &key, const std::vector<std::string> &values) {
  text_ += key + " =\r\n";
  for (size_t i = 0; i < values.size(); ++i) text_ += "\t\"" + values[i] + "\"" + (i + 1 < values.size() ? ",\r\n" : "");
  text_ += ";\r\n";
  return *this;
}

std::string ShellPath(int csidl) {
  char path[MAX_PATH + 1] = {};
  // The buffer is zero-filled and the result is checked, so a folder the system does not know
  // gives an empty string.
  return SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) ? std::string(path) : std::string();
}

std::string WindowsPath() {
  char path[MAX_PATH + 1] = {};
  // The result of the call is ignored; if it fails, the zero-filled buffer makes the returned
  // string empty.
  GetWindowsDirectoryA(path, MAX_PATH);
  return path;
}

FakeInstall::FakeInstall(const std::string &folder) : folder_(folder) {
  // Whatever an earlier run left at this path is removed first, so each test starts from an empty
  // folder.
  RemoveTree(folder_);
  MakeFolders(folder_);
}

FakeInstall::~FakeInstall() {
  // The install folder goes first, then the noted registry values, then the other noted paths and
  // keys, in the order they were noted.
  RemoveTree(folder_);
  for (const auto &value : values_) {
    RegKey handle;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, value.first.c_str(), 0, KEY_SET_VALUE, handle.out()) == ERROR_SUCCESS)
      RegDeleteValueA(handle.get(), value.second.c_str());
  }
  for (const std::string &other : others_) {
    // The five-character "HKLM\\" prefix marks a registry key; it is stripped and the key is
    // deleted with all its subkeys.
    if (other.compare(0, 5, "HKLM\\") == 0) {
      DeleteTree(other.substr(5));
    } else if (IsFolder(other)) {
      RemoveTree(other);
    } else {
      // The read-only attribute is cleared first because DeleteFileA refuses read-only files.
      SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(other.c_str());
    }
  }
}

void FakeInstall::file(const std::string &relative, const std::string &bytes, bool readOnly) {
  const std::string full = path(relative);
  char folder[MAX_PATH + 1] = {};
  lstrcpynA(folder, full.c_str(), MAX_PATH);
  // This strips the last path part, so "C:\inst\sub\a.dll" becomes "C:\inst\sub", and that parent
  // chain is created before the write.
  PathRemoveFileSpecA(folder);
  MakeFolders(folder);
  WriteBytes(full, bytes);
  // The attribute is set only after writing, so the write itself is not refused.
  if (readOnly) SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_READONLY);
}

void FakeInstall::writeInf(const InfText &inf) { WriteBytes(path("uninst.inf"), inf.text()); }

void MakeFile(FakeInstall &owner, const std::string &path, const std::string &bytes) {
  char folder[MAX_PATH + 1] = {};
  lstrcpynA(folder, path.c_str(), MAX_PATH);
  PathRemoveFileSpecA(folder);
  MakeFolders(folder);
  WriteBytes(path, bytes);
  owner.also(path);
}

void MakeKey(FakeInstall &owner, const std::string &key, const char *name, const std::string &value) {
  RegKey handle;
  // A failed ASSERT_EQ returns from this function, so on failure no value is set and the key is
  // not noted for removal.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.out(),
                            nullptr),
            ERROR_SUCCESS)
      << key;
  // The size includes the terminating NUL, as REG_SZ data stores it.
  RegSetValueExA(handle.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  // The key is noted with the "HKLM\\" prefix, so the destructor deletes the whole key tree rather
  // than one value.
  owner.also("HKLM\\" + key);
}

bool KeyExists(const std::string &key) {
  RegKey handle;
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) == ERROR_SUCCESS;
}

bool ValueExists(const std::string &key, const char *name) {
  RegKey handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS) return false;
  // Null buffers make this a presence check only; the value's data is never read.
  return RegQueryValueExA(handle.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

namespace {
const char kSharedFilesKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
}

// A missing key, a missing value and a failed read all give 0, the same answer as "not counted".
DWORD SharedCount(const std::string &path) {
  RegKey handle;
  DWORD count = 0, size = sizeof count;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, KEY_READ, handle.out()) != ERROR_SUCCESS) return 0;
  if (RegQueryValueExA(handle.get(), path.c_str(), nullptr, nullptr, reinterpret_cast<BYTE *>(&count), &size) !=
      ERROR_SUCCESS)
    return 0;
  return count;
}

void SetSharedCount(FakeInstall &owner, const std::string &path, DWORD count) {
  RegKey handle;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedFilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.out(),
                            nullptr),
            ERROR_SUCCESS);
  // A count of 0 deletes the value instead of storing 0, which matches how SharedCount reports an
  // absent value.
  if (count == 0)
    RegDeleteValueA(handle.get(), path.c_str());
  else
    RegSetValueExA(handle.get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&count), sizeof count);
  // Only the value is noted, so cleanup removes this one entry and leaves the SharedDLLs key
  // itself in place.
  owner.alsoValue(kSharedFilesKey, path);
}

SilentRun RunSilently(const std::string &installFolder) {
  SilentRun run;
  UninstPlan plan;
  run.plan = plan.load(installFolder);
  // When the plan is not ready, code stays -1 and closing and skipped stay empty, so a test can
  // tell a load failure from a run result.
  if (run.plan != PLAN_READY) return run;
  Remover remover(true);
  Uninstallation work(plan, remover);
  work.runAll();
  run.code = work.exitCode();
  run.closing = work.closingText();
  // The skipped list is read from the plan only after runAll, so it includes what the run itself
  // skipped.
  run.skipped = plan.skipped;
  return run;
}

namespace {
// The host's name of a path of the prefix; "" when the system is not Wine.
std::string hostName(const std::string &path) {
  typedef char *(CDECL * UnixName)(LPCWSTR);
  // The export is looked up at run time: outside Wine, GetProcAddress returns null and the
  // function gives an empty string.
  const UnixName unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return std::string();
  wchar_t wide[MAX_PATH + 1] = {};
  // The path is converted from the ANSI code page and cut at MAX_PATH wide characters.
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char *name = unixName(wide);
  if (name == nullptr) return std::string();
  std::string result = name;
  // The returned name is copied first and then released to the process heap.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}
}  // namespace

namespace {
// Runs a host program on the host's names of the paths and waits until done() holds.
bool runOnHost(const char *program, const std::string &arguments, const std::function<bool()> &done) {
  // Started as the system starts a host program: it runs on its own, so the outcome is awaited
  // rather than the process.
  std::string commandLine = std::string(program) + " " + arguments;
  // A "Z:" prefix turns the host's absolute path, such as "/bin/ln", into "Z:/bin/ln", a drive
  // path that CreateProcessA accepts.
  const std::string windowsName = std::string("Z:") + program;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(windowsName.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Both handles are closed at once; success is decided only by whether driver::WaitUntil reports
  // that done() held.
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  return driver::WaitUntil(done);
}
}  // namespace

bool MakeFolderLink(const std::string &link, const std::string &target) {
  const std::string hostLink = hostName(link), hostTarget = hostName(target);
  if (hostLink.empty() || hostTarget.empty()) return false;
  // The host runs "ln -s TARGET LINK"; the link counts as made once the system reports a reparse
  // point at the link path.
  return runOnHost("/bin/ln", "-s " + hostTarget + " " + hostLink, [&] {
    const DWORD attributes = GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  });
}

bool RemoveFolderLink(const std::string &link) {
  const std::string hostLink = hostName(link);
  if (hostLink.empty()) return false;
  // The link counts as removed once the system no longer finds anything at its path.
  return runOnHost("/bin/rm", "-f " + hostLink, [&] { return GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// SHDeleteKeyA removes the key together with every subkey; its result is ignored, so a missing key
// is not an error.
void DeleteTree(const std::string &key) { SHDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()); }
