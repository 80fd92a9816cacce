#include "tests/uninst/uninst_fixture.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "config/reg_key.h"
#include "gtest/gtest.h"
#include "tests/support/test_files.h"
#include "uninst/remover.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

InfText &InfText::add(const std::string &key, const std::vector<std::string> &values) {
  text_ += key + " =\r\n";
  for (size_t i = 0; i < values.size(); ++i) text_ += "\t\"" + values[i] + "\"" + (i + 1 < values.size() ? ",\r\n" : "");
  text_ += ";\r\n";
  return *this;
}

std::string ShellPath(int csidl) {
  char path[MAX_PATH + 1] = {};
  return SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) ? std::string(path) : std::string();
}

std::string WindowsPath() {
  char path[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(path, MAX_PATH);
  return path;
}

FakeInstall::FakeInstall(const std::string &folder) : folder_(folder) {
  RemoveTree(folder_);
  MakeFolders(folder_);
}

FakeInstall::~FakeInstall() {
  RemoveTree(folder_);
  for (const std::string &other : others_) {
    if (other.compare(0, 5, "HKLM\\") == 0) {
      DeleteTree(other.substr(5));
    } else if (IsFolder(other)) {
      RemoveTree(other);
    } else {
      SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(other.c_str());
    }
  }
}

void FakeInstall::file(const std::string &relative, const std::string &bytes, bool readOnly) {
  const std::string full = path(relative);
  char folder[MAX_PATH + 1] = {};
  lstrcpynA(folder, full.c_str(), MAX_PATH);
  PathRemoveFileSpecA(folder);
  MakeFolders(folder);
  WriteBytes(full, bytes);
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
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.out(),
                            nullptr),
            ERROR_SUCCESS)
      << key;
  RegSetValueExA(handle.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  owner.also("HKLM\\" + key);
}

bool KeyExists(const std::string &key) {
  RegKey handle;
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) == ERROR_SUCCESS;
}

bool ValueExists(const std::string &key, const char *name) {
  RegKey handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS) return false;
  return RegQueryValueExA(handle.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

SilentRun RunSilently(const std::string &installFolder) {
  SilentRun run;
  UninstPlan plan;
  run.plan = plan.load(installFolder);
  if (run.plan != PLAN_READY) return run;
  Remover remover(true);
  Uninstallation work(plan, remover);
  work.runAll();
  run.code = work.exitCode();
  run.closing = work.closingText();
  run.skipped = plan.skipped;
  return run;
}

void DeleteTree(const std::string &key) { SHDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()); }
