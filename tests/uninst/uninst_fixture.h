#pragma once
// A made-up installation for the uninstaller's tests: an install folder on drive C: with files and
// an uninst.inf written from key/value lists, and the uninstallation run on it.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// uninst.inf statements in the installer's written form, cp932 with CR LF.
class InfText {
 public:
  InfText &add(const std::string &key, const std::vector<std::string> &values);
  const std::string &text() const { return text_; }

 private:
  std::string text_ = "#made by a test\r\n";
};

// A shell folder (CSIDL_...) as the system answers it; empty when it has none.
std::string ShellPath(int csidl);
// The Windows folder.
std::string WindowsPath();

// A folder made afresh on construction and removed with everything in it afterwards, together
// with every other file, folder and HKLM key noted with `also`.
class FakeInstall {
 public:
  explicit FakeInstall(const std::string &folder);
  virtual ~FakeInstall();
  FakeInstall(const FakeInstall &) = delete;
  FakeInstall &operator=(const FakeInstall &) = delete;

  const std::string &folder() const { return folder_; }  // no trailing backslash
  std::string path(const std::string &relative) const { return folder_ + "\\" + relative; }
  // A file below the install folder (its folders made), optionally read-only.
  void file(const std::string &relative, const std::string &bytes = "data", bool readOnly = false);
  void writeInf(const InfText &inf);

  // Removed at the end too: a full file or folder path, or a registry key "HKLM\\...".
  void also(const std::string &pathOrKey) { others_.push_back(pathOrKey); }
  // Removed at the end too: one value of an HKLM key.
  void alsoValue(const std::string &key, const std::string &name) { values_.emplace_back(key, name); }

 private:
  std::string folder_;
  std::vector<std::string> others_;
  std::vector<std::pair<std::string, std::string>> values_;
};

// Writes a file at a full path (folders made), remembered by `owner` for removal.
void MakeFile(FakeInstall &owner, const std::string &path, const std::string &bytes = "data");
// An HKLM key with one text value, remembered by `owner` for removal.
void MakeKey(FakeInstall &owner, const std::string &key, const char *name, const std::string &value);
bool KeyExists(const std::string &key);
// The system's count of installations that use a shared file (0: none counted); setting 0 removes it.
DWORD SharedCount(const std::string &path);
void SetSharedCount(FakeInstall &owner, const std::string &path, DWORD count);
bool ValueExists(const std::string &key, const char *name);

// The outcome of one uninstallation run in this process without questions.
struct SilentRun {
  int plan = -1;  // a PlanResult
  int code = -1;  // an UninstExit
  std::string closing;
  std::vector<std::string> skipped;
};
SilentRun RunSilently(const std::string &installFolder);

// Makes link a link to the folder target, as the system's file system has them (a symbolic link of
// the host below the prefix, which the system reports as a reparse point). False when it cannot.
bool MakeFolderLink(const std::string &link, const std::string &target);
// Removes such a link (the system's own functions cannot); false when it cannot.
bool RemoveFolderLink(const std::string &link);

// Deletes a registry key under HKLM with everything below it.
void DeleteTree(const std::string &key);
