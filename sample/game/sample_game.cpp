// The stand-in for the game's program on the sample disc.
// Like a game, it saves: when a folder "save" lies beside it (the installed game has one), it
// writes the saved game save\save01.dat there, which no uninstallation may remove.
// Started by a player it then says what it is. Started by the end-to-end tests, which set
// INST_E2E_MARKERS to a folder, it leaves "<its file name>.started" there with its command line and
// current folder, and ends at once, so that a test can see which program the installer started.
// With the argument /hold it plays a running game for those tests: it keeps data\system.dat open
// (no sharing for deletion), leaves "<its file name>.holding", and ends when a file "release"
// appears in the markers folder; its ".holding" file goes when it has let the data file go.
#include <windows.h>

#include <string>

namespace {

std::wstring ownPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::wstring fileNameOf(const std::wstring &path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The folder may be given as a Unix path (the tests run on the host); Wine shows the root as Z:.
std::wstring windowsFolder(std::wstring folder) {
  if (!folder.empty() && folder[0] == L'/') {
    for (auto &c : folder) {
      if (c == L'/') c = L'\\';
    }
    folder = L"Z:" + folder;
  }
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool writeUtf8(const std::wstring &path, const std::wstring &text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::wstring folderOf(const std::wstring &path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool isFolder(const std::wstring &path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The saved game, as a game writes it into its own save folder.
bool save(const std::wstring &self) {
  std::wstring folder = folderOf(self) + L"save";
  if (!isFolder(folder)) return false;
  return writeUtf8(folder + L"\\save01.dat", L"月影のラビリンス セーブデータ 第1章 城門前\n");
}

// Keeps a data file open as a running game does, until the test lets it go.
int hold(const std::wstring &self, const std::wstring &markers) {
  HANDLE file = CreateFileW((folderOf(self) + L"data\\system.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  writeUtf8(markers + fileNameOf(self) + L".holding", L"holding data\\system.dat\n");
  // Waits for the test's word, polled; bounded so that a forgotten game ends by itself.
  for (int i = 0; i < 6000 && GetFileAttributesW((markers + L"release").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(50);
  CloseHandle(file);
  DeleteFileW((markers + fileNameOf(self) + L".holding").c_str());
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::wstring self = ownPath();
  const bool saved = save(self);
  wchar_t markers[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"INST_E2E_MARKERS", markers, MAX_PATH) > 0) {
    if (std::wstring(GetCommandLineW()).find(L"/hold") != std::wstring::npos) return hold(self, windowsFolder(markers));
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring report = L"program=" + self + L"\ncommandline=" + GetCommandLineW() + L"\nfolder=" + folder + L"\n";
    return writeUtf8(windowsFolder(markers) + fileNameOf(self) + L".started", report) ? 0 : 1;
  }
  std::wstring text = L"「月影のラビリンス」サンプルディスクの仮のプログラムです。\n\n" + self;
  if (saved) text += L"\n\nセーブデータを save\\save01.dat に保存しました。";
  MessageBoxW(nullptr, text.c_str(), L"月影のラビリンス", MB_OK | MB_ICONINFORMATION);
  return 0;
}
