// The installer on a system whose code page is 1252. What it shows is read back through the wide
// functions and must be the exact Japanese (written here as wide literals, independent of any
// conversion); what it writes names files in the system's code page, as the game, an ANSI program,
// looks for them: the bytes of inst.inf used as they are.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "config/inf_ctrl.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "ui/shortcut_ids.h"

namespace {

// cp932 bytes, as inst.inf holds them.
const char kVender[] = "ほしまち工房";
const char kApp[] = "Tsukikage";
const char kAppW[] = "月影のラビリンス";
const char kMenuItem[] = "ゲームを遊ぶ";
const char kReadme[] = "月影のラビリンスをインストールしていただき、ありがとうございます。\r\n";
const char kUninstHeader[] =
    "このファイルには変更を加えないで下さい。アンインストール時に予期せぬ動作をする可能性があります。";

const wchar_t kCaption[] = L"月影のラビリンス インストーラー";

// How the system reads bytes that name a file.
std::wstring SystemReading(const std::string &bytes) {
  std::wstring wide(bytes.size() + 1, L'\0');
  int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return wide;
}

std::string ShellFolder(int csidl) {
  char folder[MAX_PATH] = {};
  return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) ? folder : "";
}

std::wstring RegistryTextW(const std::string &key, const wchar_t *name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return L"<no key>";
  wchar_t value[512] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  LONG status = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE *>(value), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS && type == REG_SZ ? value : L"<no text>";
}

std::string RegistryTextA(const std::string &key, const char *name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof(value) - 1;
  LONG status = RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? value : "<no value>";
}

std::wstring LinkDescriptionW(const std::string &linkPath) {
  std::wstring description = L"<no link>";
  if (FAILED(CoInitialize(nullptr))) return description;
  IShellLinkW *link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void **>(&link)))) {
    IPersistFile *file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
      if (SUCCEEDED(file->Load(SystemReading(linkPath).c_str(), STGM_READ))) {
        wchar_t text[INFOTIPSIZE] = {};
        link->GetDescription(text, INFOTIPSIZE);
        description = text;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return description;
}

// cp932 bytes (ASCII around them) as the Japanese they are.
std::wstring WideFromCp932(const std::string &bytes) {
  std::wstring wide(bytes.size() + 1, L'\0');
  int length = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return wide;
}

// Waits for the message box with this caption, checks its text, and answers it.
void Answer(const wchar_t *caption, const std::wstring &text, int button) {
  HWND box = driver::WaitForDialogW(caption);
  EXPECT_EQ(driver::MessageTextW(box), text);
  if (box != nullptr) PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
  driver::WaitForClose(box);
}

struct ItemText {
  int id;
  const wchar_t *text;
};

class LocaleInstall : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1252u);
    disc_ = fixture::DriveFolder('d');
    fixture::FreshFolder(disc_);
    fixture::WriteInstInf(
        disc_, std::string("VenderName = \"") + kVender + "\";\r\nAppName = \"" + kApp + "\";\r\nAppNameW = \"" +
                   kAppW + "\";\r\nInstType = {\"最小インストール\", \"フルインストール\"};\r\n" +
                   "最小インストール = {\"game.exe\"};\r\n" +
                   "フルインストール = {\"game.exe\", \"はじめに.txt\", \"data\\map.dat\", \"uninst.exe\"};\r\n" +
                   "InstTypeDesc = {\"すべてのファイルをインストールします。\", \"最小限のファイルだけです。\"};\r\n" +
                   "MenuItem = {\"" + kMenuItem + "\"};\r\n" + kMenuItem +
                   " = {\"game.exe\", \"月影のラビリンスを遊びます\"};\r\nUninstaller = \"uninst.exe\";\r\n");
    files_ = {{"game.exe", fixture::Bytes(3000, 'g')},
              {"はじめに.txt", "はじめに\r\n"},
              {"data\\map.dat", fixture::Bytes(5000, 'm')},
              {"uninst.exe", fixture::Bytes(100, 'u')}};
    // A disc gives Unicode names (a Joliet CD, a folder): the Japanese of inst.inf, not this system's
    // reading of its bytes.
    for (const auto &file : files_) {
      std::wstring path = WideFromCp932(disc_ + "\\" + file.first);
      CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
      WriteBytesW(path, file.second);
    }
    fixture::WriteBytes(disc_ + "\\readme.1st", kReadme);
    programFiles_ = ShellFolder(CSIDL_PROGRAM_FILES);
    instDir_ = programFiles_ + "\\" + kVender + "\\" + kApp + "\\";
    fixture::RemoveTree(programFiles_ + "\\" + kVender);
    fixture::SetRegistered(kVender, kApp, "");
  }
  void TearDown() override {
    fixture::RemoveTree(programFiles_ + "\\" + kVender);
    fixture::RemoveTree(ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\" + kVender);
    DeleteFileA((ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\" + kAppW + ".lnk").c_str());
    fixture::SetRegistered(kVender, kApp, "");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE,
                  (std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kVender + "-" + kApp)
                      .c_str());
  }

  std::string disc_;
  std::string programFiles_;
  std::string instDir_;  // the default destination, in the bytes the system uses for it
  std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(LocaleInstall, DialogsAndMessagesReadJapaneseAndTheFilesAreWhereTheGameLooks) {
  CInstDlg dialog;
  const std::string programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  const std::string group = std::string(kVender) + "\\" + kAppW;
  INT_PTR result = fixture::RunInstaller(dialog, {"-", "D:\\"}, [&] {
    HWND d = driver::WaitForDialogW(kCaption);
    if (d == nullptr) return;
    static const ItemText kMainTexts[] = {
        {IDC_DEST_GROUP, L"インストール先"},        {IDC_DRIVE_LABEL, L"ドライブ"},
        {IDC_FOLDER_LABEL, L"インストール先フォルダ"}, {IDC_BROWSE, L"参照..."},
        {IDC_TYPE_GROUP, L"インストールタイプ選択"},  {IDC_NEEDCAP_LABEL, L"必要な容量"},
        {IDC_FREECAP_LABEL, L"ドライブの空き容量"},    {IDC_INST_START, L"インストール開始"},
        {IDC_INST_CANCEL, L"キャンセル"},
        {IDC_TYPEDESC, L"すべてのファイルをインストールします。"},
    };
    for (const ItemText &item : kMainTexts) EXPECT_EQ(driver::ItemTextW(d, item.id), item.text) << item.id;
    EXPECT_EQ(driver::ComboItemsW(d, IDC_TYPECOMBO),
              (std::vector<std::wstring>{L"フルインストール", L"最小インストール"}));
    // The folder is a path: shown as the system reads its bytes, not as Japanese.
    EXPECT_EQ(driver::ItemTextW(d, IDC_INSTDIR), SystemReading(instDir_));
    EXPECT_NE(driver::ItemTextW(d, IDC_INSTDIR).find(L"\\Tsukikage\\"), std::wstring::npos);

    driver::PostClick(d, IDC_INST_START);
    Answer(L"確認", L"インストールを開始します。よろしいですか？", IDYES);
    // A message that names a folder: Japanese around the path as the system reads it.
    Answer(L"確認", L"指定されたフォルダ" + SystemReading(instDir_) + L"は存在しません。作成しますか？", IDYES);

    HWND s = driver::WaitForDialogW(L"ショートカットの作成");
    if (s != nullptr) {
      static const ItemText kShortcutTexts[] = {
          {-1, L"スタートメニューに以下のプログラムグループを登録します。変更することも可能です。"},
          {IDC_DESKTOP_CHECK, L"デスクトップにショートカットを作成する"},
          {IDC_SCOPE_FRAME, L"上記の内容を"},
          {IDC_ALL_USERS, L"このコンピューターを使う全てのユーザーに反映"},
          {IDC_CURRENT_USER, L"現在のユーザのみに反映"},
          {IDOK, L"OK"},
          {IDCANCEL, L"ｷｬﾝｾﾙ"},
      };
      for (const ItemText &item : kShortcutTexts) EXPECT_EQ(driver::ItemTextW(s, item.id), item.text) << item.id;
      // The group is a folder below the Programs folder.
      EXPECT_EQ(driver::ItemTextW(s, IDC_PROGRAM_GROUP), SystemReading(group));
      driver::PostClick(s, IDOK);
    }
    Answer(L"正常終了", L"インストールが完了しました。", IDOK);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ItemTextW(d, IDC_INST_START) == L"終了"; }, 30000));
    EXPECT_EQ(driver::ItemTextW(d, IDC_FINISH_TEXT),
              L"月影のラビリンスをインストールしていただき、ありがとうございます。\r\n");
    driver::Click(d, IDC_INST_START);
  }, 60000);
  EXPECT_EQ(result, IDOK);

  // Every file where the game, opening the bytes of inst.inf with the A functions, looks for it.
  for (const auto &file : files_) EXPECT_TRUE(fixture::ReadBytes(instDir_ + file.first) == file.second) << file.first;
  // The folder carries the name the system reads in those bytes, not the Japanese.
  EXPECT_NE(GetFileAttributesW((SystemReading(programFiles_) + L"\\" + SystemReading(kVender)).c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((SystemReading(programFiles_) + L"\\ほしまち工房").c_str()), INVALID_FILE_ATTRIBUTES);

  // uninst.inf: the texts as cp932, the paths as the system's bytes, as the uninstaller reads them.
  const std::string linkFile = programs + "\\" + group + "\\" + kMenuItem + ".lnk";
  const std::string desktopLink = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\" + kAppW + ".lnk";
  const std::string expectedPath = fixture::PrefixDosPath() + "\\expected_uninst.inf";
  {
    InfCtrl expected;
    expected.open(expectedPath.c_str(), MODE_WRITE);
    expected.comment = kUninstHeader;
    expected.add("VenderName", kVender);
    expected.add("AppName", kApp);
    expected.add("AppNameW", kAppW);
    for (const char *entry : {"game.exe", "はじめに.txt", "data\\map.dat"}) expected.add("DelFile", entry);
    expected.add("DelFolder", "data");
    expected.add("InstallFolder_Existed", programFiles_);
    expected.add("Uninstaller", "uninst.exe");
    expected.add("ProgramIcon", linkFile);
    expected.add("ProgramGroup", programs + "\\" + group);
    expected.add("ProgramGroup_Existed", programs);
    expected.add("DesktopShortcut", desktopLink);
    ASSERT_TRUE(expected.close(true));
  }
  EXPECT_EQ(fixture::ReadBytes(instDir_ + "uninst.inf"), fixture::ReadBytes(expectedPath));
  DeleteFileA(expectedPath.c_str());

  // The registration: paths as bytes, the name the list of programs shows as Japanese.
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), instDir_);
  const std::string entry = std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kVender + "-" + kApp;
  EXPECT_EQ(RegistryTextW(entry, L"DisplayName"), L"月影のラビリンス");
  EXPECT_EQ(RegistryTextA(entry, "UninstallString"), instDir_ + "uninst.exe");
  EXPECT_EQ(LinkDescriptionW(linkFile), L"月影のラビリンスを遊びます");
  EXPECT_EQ(LinkDescriptionW(desktopLink), L"月影のラビリンスを遊びます");
}

// A file missing from the disc: the copy's messages, the name on the disc in them as the Japanese it is.
TEST_F(LocaleInstall, CopyMessagesReadJapanese) {
  ASSERT_TRUE(DeleteFileW(WideFromCp932(disc_ + "\\はじめに.txt").c_str()));
  CInstDlg dialog;
  INT_PTR result = fixture::RunInstaller(dialog, {"-", "D:\\"}, [&] {
    HWND d = driver::WaitForDialogW(kCaption);
    driver::PostClick(d, IDC_INST_START);
    Answer(L"確認", L"インストールを開始します。よろしいですか？", IDYES);
    Answer(L"確認", L"指定されたフォルダ" + SystemReading(instDir_) + L"は存在しません。作成しますか？", IDYES);
    HWND s = driver::WaitForDialogW(L"ショートカットの作成");
    driver::PostClick(s, IDOK);
    Answer(L"ファイルが開けませんでした",
           L"コピー元のファイルが見つかりませんでした。キャンセルボタンを押すとインストールを中止します\n\n"
           L"　ファイル名：\"D:\\はじめに.txt\"",
           IDCANCEL);
    Answer(L"終了", L"インストールが中断されました。終了します", IDOK);
  }, 60000);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(fixture::RegisteredFolder(kVender, kApp), "");
}

struct TextSearch {
  std::wstring text;
  bool found;
};

BOOL CALLBACK matchText(HWND child, LPARAM param) {
  TextSearch &s = *reinterpret_cast<TextSearch *>(param);
  if (driver::WindowTextW(child) == s.text) s.found = true;
  return !s.found;
}

// Whether a child window of window shows text.
bool ShowsText(HWND window, const std::wstring &text) {
  TextSearch search{text, false};
  EnumChildWindows(window, &matchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The folder chooser's title and the cancel question.
TEST_F(LocaleInstall, FolderChooserAndCancelQuestionReadJapanese) {
  CInstDlg dialog;
  INT_PTR result = fixture::RunInstaller(dialog, {"-", "D:\\"}, [&] {
    HWND d = driver::WaitForDialogW(kCaption);
    if (d == nullptr) return;
    driver::PostClick(d, IDC_BROWSE);
    // The chooser is the other dialog of this process; its caption is the system's own.
    HWND chooser = nullptr;
    EXPECT_TRUE(driver::WaitUntil([&] {
      chooser = nullptr;
      for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
           w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (w != d && process == GetCurrentProcessId() && IsWindowVisible(w)) chooser = w;
      }
      return chooser != nullptr && ShowsText(chooser, L"インストール先のフォルダ、またはドライブを選んでください");
    }));
    if (chooser != nullptr) PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    driver::WaitForClose(chooser);
    EXPECT_EQ(driver::ItemTextW(d, IDC_INSTDIR), SystemReading(instDir_));  // cancelled: unchanged
    driver::PostClick(d, IDC_INST_CANCEL);
    Answer(L"確認", L"インストールを中止します。よろしいですか？", IDYES);
  });
  EXPECT_EQ(result, IDCANCEL);
}

// The start-up's questions and errors, answered No or OK: the dialog ends without installing.
TEST_F(LocaleInstall, StartUpMessagesReadJapanese) {
  struct Case {
    const char *what;
    bool registered;
    std::vector<std::string> args;
    const wchar_t *caption;
    std::wstring text;
    int answer;
  } cases[] = {
      {"installed before", true, {"-", "D:\\"}, L"確認",
       L"このコンピューターには既に「月影のラビリンス」のインストール情報が含まれています。\nインストールを続行しますか？",
       IDNO},
      {"no inst.inf", false, {"-", "C:\\no_such_disc"}, L"初期化エラー",
       L"設定ファイルが読めませんでした。インストールを中断します", IDOK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fixture::SetRegistered(kVender, kApp, c.registered ? instDir_ : "");
    CInstDlg dialog;
    INT_PTR result = fixture::RunInstaller(dialog, c.args, [&] { Answer(c.caption, c.text, c.answer); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(fixture::IsFolder(instDir_));
  }
}

}  // namespace
