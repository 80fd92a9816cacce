/*
 * Carries out the fixtures of the installer-flow tests: folders and inst.inf files created afresh,
 * the HKLM key whose "setup_data" value records an installed folder, a marker program whose runs
 * are read back line by line, and modal runs of the main dialog driven from a script. RunInstaller
 * sets the process's argument list just before DoModal and clears it just after, so each run sees
 * only its own command line; InstallThroughDialog builds on it with a script that types the folder
 * and presses the buttons. A StartedProgram publishes its marker file through an environment
 * variable for as long as the object lives.
 */
#include "tests/app/app_fixture.h"

#include <shellapi.h>

#include <cstdlib>

#include "app/inst_ids.h"
#include "gtest/gtest.h"
#include "framework/win_app.h"
#include "tests/support/dialog_driver.h"

namespace fixture {









void FreshFolder(const std::string &folder) {
  // Whatever a previous test left goes first, so the folder is empty when MakeFolders recreates
  // it.
  RemoveTree(folder);
  MakeFolders(folder);
}

void WriteInstInf(const std::string &folder, const std::string &text) {
  MakeFolders(folder);
  std::string path = folder;
  // A folder given with its final backslash gets no second one.
  if (path.back() != '\\') path += '\\';
  WriteBytes(path + "inst.inf", text);
}

void SetRegistered(const std::string &vender, const std::string &app, const std::string &folder) {
  std::string key = "SOFTWARE\\" + vender + "\\" + app;
  // An empty folder means "not registered": the whole key goes, not just its value.
  if (folder.empty()) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    return;
  }
  HKEY handle = nullptr;
  // ASSERT_EQ returns from this void function on failure, so nothing is written through a null
  // handle.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(handle, "setup_data", 0, REG_SZ, reinterpret_cast<const BYTE *>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(handle);
}

std::string RegisteredFolder(const std::string &vender, const std::string &app) {
  std::string key = "SOFTWARE\\" + vender + "\\" + app;
  char value[MAX_PATH] = {};
  // Size in bytes; a value that does not fit in MAX_PATH makes the query fail, and the folder
  // reads as "".
  DWORD size = sizeof(value);
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::string();
  LONG status = RegQueryValueExA(handle, "setup_data", nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size);
  RegCloseKey(handle);
  // Every failure (no key, no value, too long) reads as "", the same as SetRegistered's "not
  // registered".
  return status == ERROR_SUCCESS ? std::string(value) : std::string();
}

namespace {
std::string DosPathOfUnix(const char *unixPath) {
  // The program's path is a host (Unix) path; Wine shows the host root as Z:, so "/a/b.exe"
  // becomes "Z:\a\b.exe".
  std::string path = std::string("Z:") + unixPath;
  for (char &c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}
}  // namespace

StartedProgram::StartedProgram() : marker_("C:\\started_programs.txt") {
  // Removed first, so that MarkerLines counts only programs started during this object's life; the
  // variable tells each started copy where to append.
  DeleteFileA(marker_.c_str());
  SetEnvironmentVariableA("INST_TEST_MARKER", marker_.c_str());
}

StartedProgram::~StartedProgram() {
  // Unset before the file goes, so no program started later writes into a new marker file.
  SetEnvironmentVariableA("INST_TEST_MARKER", nullptr);
  DeleteFileA(marker_.c_str());
}

std::string StartedProgram::path() const { return DosPathOfUnix(APP_MARKER_EXE); }

void StartedProgram::Copy(const std::string &target) const {
  // FALSE as the last argument: an existing file at target is overwritten.
  ASSERT_TRUE(CopyFileA(path().c_str(), target.c_str(), FALSE)) << "cannot copy the started program to " << target;
}

std::vector<std::string> StartedProgram::MarkerLines() const {
  std::vector<std::string> lines;
  std::string bytes = ReadBytes(marker_);
  // ReadBytes answers "<missing>" for an absent file: no program has started yet.
  if (bytes == "<missing>") return lines;
  size_t begin = 0;
  // Only text ended by '\n' counts as a line; a last line still being written is left out until it
  // is complete.
  for (size_t end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1) {
    lines.push_back(bytes.substr(begin, end - begin));
  }
  return lines;
}

bool StartedProgram::WaitForLines(size_t count, DWORD timeoutMs) const {
  return driver::WaitUntil([&] { return MarkerLines().size() >= count; }, timeoutMs);
}

INT_PTR RunInstaller(CInstDlg &dialog, const std::vector<std::string> &args, const std::function<void()> &script,
                     DWORD closeTimeoutMs) {
  static char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // A copy, so that argv can point at writable bytes; the copies live until SetAppArgs(0, nullptr)
  // lets them go.
  std::vector<std::string> texts(args);
  std::vector<char *> argv;
  argv.push_back(self);
  for (std::string &text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  // The count leaves out the closing null, as main's argc does: {self, "D:\"} gives 2.
  SetAppArgs(static_cast<int>(argv.size()) - 1, argv.data());
  INT_PTR result = driver::RunModal([&] { return dialog.DoModal(); }, script, closeTimeoutMs);
  // Cleared after the run, so the next test does not start with these arguments.
  SetAppArgs(0, nullptr);
  return result;
}

INT_PTR InstallThroughDialog(CInstDlg &dialog, const std::vector<std::string> &args, const std::string &appNameW,
                             const std::string &folder) {
  return RunInstaller(dialog, args, [&] {
    HWND d = driver::WaitForDialog(MainCaption(appNameW));
    if (!d) return;
    driver::SetItemText(d, IDC_INSTDIR, folder);
    driver::PostClick(d, IDC_INST_START);
    // Only a full installation shows the shortcut dialog; when none appears within the wait, the
    // script goes on without it.
    HWND shortcuts = driver::WaitForDialog("ショートカットの作成");
    if (shortcuts) driver::Click(shortcuts, IDOK);
    // The start button reads "終了" and is enabled once the final view shows; the script waits up to
    // 30 s for that.
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::ItemText(d, IDC_INST_START) == "終了" && driver::IsItemEnabled(d, IDC_INST_START); },
        30000));
    driver::Click(d, IDC_INST_START);
  }, 30000);
}

std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  // Each byte depends on i and on i / 1024, so the pattern shifts from KB to KB: seed 'a' gives
  // 'a', 'a' + 7, 'a' + 14, ..., wrapping within char.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 1024);
  return bytes;
}

std::string MainCaption(const std::string &appNameW) { return appNameW + " インストーラー"; }

std::string SmallBitmap() {
  // A row is 4 pixels of 3 bytes, 12 bytes, already a multiple of 4, so rows need no padding.
  const int width = 4, height = 4, stride = 12;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = stride * height;
  // "BM" read as a little-endian 16-bit value.
  file.bfType = 0x4D42;
  // The pixels follow the two headers directly: bfSize = 14 + 40 + 48 = 102 bytes.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::string bytes(reinterpret_cast<const char *>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char *>(&info), sizeof(info));
  // Every pixel byte is 0x7f: a uniform grey.
  bytes.append(info.biSizeImage, '\x7f');
  return bytes;
}

}  // namespace fixture
