// Rights taken away for real, as Wine keeps them: a registry key keeps its DACL as set, deny entries
// included; a file or folder keeps only what its Unix mode can say, so a folder is refused by a DACL that
// grants no more than reading (a deny entry on a file would be dropped).
#include <windows.h>

#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_settings.h"
#include "app/unattended_install.h"
#include "config/setup_log.h"
#include "gtest/gtest.h"
#include "sysinfo/access_rights.h"
#include "sysinfo/sysinf.h"
#include "tests/app/app_fixture.h"
#include "tests/support/responder.h"

namespace {

const char kVender[] = "RightsMaker";
const char kApp[] = "RightsGame";
const char kAppW[] = "権限テスト";
const char kM1[] =
    "現在のユーザはインストールに必要な権限をもっていません。別のユーザでログオンするか、管理者にお問い合わせください";

std::vector<BYTE> AdministratorsSid() {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid.data(), &size)) sid.clear();
  return sid;
}

// A DACL of a denial of denied (when not 0) to Administrators, then a grant of granted to Administrators
// (when not 0), then every entry of base (when given).
std::vector<BYTE> MakeDacl(DWORD denied, DWORD granted, const ACL *base) {
  std::vector<BYTE> sid = AdministratorsSid();
  std::vector<BYTE> bytes(4096);
  ACL *acl = reinterpret_cast<ACL *>(bytes.data());
  if (sid.empty() || !InitializeAcl(acl, static_cast<DWORD>(bytes.size()), ACL_REVISION)) return {};
  if (denied != 0 && !AddAccessDeniedAce(acl, ACL_REVISION, denied, sid.data())) return {};
  if (granted != 0 && !AddAccessAllowedAce(acl, ACL_REVISION, granted, sid.data())) return {};
  if (base != nullptr) {
    for (DWORD i = 0; i < base->AceCount; ++i) {
      void *ace = nullptr;
      if (!GetAce(const_cast<ACL *>(base), i, &ace)) return {};
      if (!AddAce(acl, ACL_REVISION, MAXDWORD, ace, static_cast<const ACE_HEADER *>(ace)->AceSize)) return {};
    }
  }
  return bytes;
}

// Sets a DACL on a file or folder, and puts the one it had back at the end.
class FolderDacl {
 public:
  explicit FolderDacl(const std::string &path) : path_(path) {
    DWORD needed = 0;
    GetFileSecurityA(path_.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    saved_.resize(needed);
    if (needed == 0 || !GetFileSecurityA(path_.c_str(), DACL_SECURITY_INFORMATION, saved_.data(), needed, &needed))
      saved_.clear();
  }
  virtual ~FolderDacl() {
    if (changed_ && !saved_.empty()) SetFileSecurityA(path_.c_str(), DACL_SECURITY_INFORMATION, saved_.data());
  }
  FolderDacl(const FolderDacl &) = delete;
  FolderDacl &operator=(const FolderDacl &) = delete;

  bool set(std::vector<BYTE> dacl) {
    SECURITY_DESCRIPTOR descriptor;
    if (saved_.empty() || dacl.empty() || !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL *>(dacl.data()), FALSE))
      return false;
    changed_ = SetFileSecurityA(path_.c_str(), DACL_SECURITY_INFORMATION, &descriptor) != FALSE;
    return changed_;
  }

 private:
  std::string path_;
  std::vector<BYTE> saved_;
  bool changed_ = false;
};

// Puts a denial in front of the DACL of a key below HKEY_LOCAL_MACHINE, and the old DACL back at the end.
class KeyDenial {
 public:
  explicit KeyDenial(const char *subkey) {
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, READ_CONTROL | WRITE_DAC, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = 0;
    RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    if (size == 0 || RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS)
      saved_.clear();
  }
  virtual ~KeyDenial() {
    if (key_ == nullptr) return;
    if (changed_) RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data());
    RegCloseKey(key_);
  }
  KeyDenial(const KeyDenial &) = delete;
  KeyDenial &operator=(const KeyDenial &) = delete;

  bool deny(DWORD rights) {
    BOOL present = FALSE, defaulted = FALSE;
    ACL *old = nullptr;
    if (key_ == nullptr || saved_.empty() || !GetSecurityDescriptorDacl(saved_.data(), &present, &old, &defaulted))
      return false;
    std::vector<BYTE> dacl = MakeDacl(rights, 0, present ? old : nullptr);
    SECURITY_DESCRIPTOR descriptor;
    if (dacl.empty() || !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL *>(dacl.data()), FALSE))
      return false;
    changed_ = RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
    return changed_;
  }

 private:
  HKEY key_ = nullptr;
  std::vector<BYTE> saved_;
  bool changed_ = false;
};

class RightsRefusedTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture::FreshFolder(source_);
    fixture::WriteInstInf(source_, std::string("VenderName = \"") + kVender + "\";\nAppName = \"" + kApp +
                                       "\";\nAppNameW = \"" + kAppW +
                                       "\";\nInstType = {\"Full\"};\nFull = {\"game.exe\"};\n");
    fixture::WriteBytes(source_ + "\\game.exe", "x");
    fixture::SetRegistered(kVender, kApp, "");
    ASSERT_TRUE(CheckInstallRights()) << "the prefix grants everything to begin with";
  }
  void TearDown() override {
    fixture::RemoveTree(source_);
    fixture::RemoveTree(dest_);
    EXPECT_TRUE(CheckInstallRights()) << "the rights were given back";
  }
  const std::string source_ = "C:\\rights_src";
  const std::string dest_ = "C:\\rights_dest";
};

// Either place the installation writes to, refused: the start-up says so (M1) and quits like a cancel,
// starting the return program.
TEST_F(RightsRefusedTest, StartupRefusesWithoutTheRightsToInstall) {
  struct Case {
    const char *what;
    bool registry;  // else Program Files
  } cases[] = {
      {"HKLM\\Software denies DELETE to Administrators", true},
      {"Program Files grants Administrators only reading", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KeyDenial key("Software");
    FolderDacl programFiles(SysInf::GetProgramFilesPath());
    if (c.registry) {
      ASSERT_TRUE(key.deny(DELETE));
    } else {
      ASSERT_TRUE(programFiles.set(MakeDacl(0, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, nullptr)));
    }
    ASSERT_FALSE(CheckInstallRights());

    fixture::StartedProgram returned;
    Responder user;
    CInstDlg dlg;
    HWND owner = nullptr;
    user.expect(kM1, IDOK, [&](const Prompt &p) { owner = dlg.hwnd() != nullptr && p.owner == dlg.hwnd() ? p.owner : nullptr; });
    EXPECT_EQ(fixture::RunInstaller(dlg, {returned.path(), source_}, [] {}), IDCANCEL);
    user.verifyAllAnswered();
    ASSERT_EQ(user.prompts().size(), 1u);
    EXPECT_EQ(user.prompts()[0].text, kM1);
    EXPECT_EQ(user.prompts()[0].caption, "権限が足りません");
    EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(owner, nullptr) << "owned by the main dialog";
    EXPECT_TRUE(dlg.programGroup.empty()) << "inst.inf was never read";
    ASSERT_TRUE(returned.WaitForLines(1));
    EXPECT_EQ(returned.MarkerLines()[0], returned.path());
  }
}

// An existing destination the user may not write into: E6 through the message routine, no question, and
// nothing prepared.
TEST_F(RightsRefusedTest, DestinationWithoutWriteRightsIsRefused) {
  fixture::MakeFolders(dest_);
  FolderDacl folder(dest_);
  ASSERT_TRUE(folder.set(MakeDacl(0, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, nullptr)));
  ASSERT_FALSE(CheckFolderRights(dest_.c_str()));

  InstSettings settings;
  InstTypeList types;
  ASSERT_EQ(settings.loadInstInf((source_ + "\\inst.inf").c_str(), types), 0);
  InstTypeInfo type{"Full"};
  type.entries = {"game.exe"};
  const std::string dest = dest_ + "\\";
  Responder user;
  const std::string e6 = "現在のユーザは指定されたフォルダ\"" + dest +
                         "\"への書き込み権限がありません。別のフォルダを指定してください。";
  user.expect(e6, IDOK);
  EXPECT_EQ(settings.checkInstDir(type, (source_ + "\\").c_str(), dest.c_str()), INSTDIR_ERROR);
  user.verifyAllAnswered();
  ASSERT_EQ(user.prompts().size(), 1u);
  EXPECT_EQ(user.prompts()[0].text, e6);
  EXPECT_EQ(user.prompts()[0].caption, "セキュリティ警告");
  EXPECT_EQ(user.prompts()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(user.prompts()[0].owner, nullptr);
  EXPECT_FALSE(settings.prepared);
  EXPECT_FALSE(settings.copyJob.isRunning());
}

// The same refusals without anybody to tell: an unattended run ends with exit code 2, says why in its log,
// shows nothing and writes nothing.
TEST_F(RightsRefusedTest, UnattendedRunWithoutTheRightsIsRefusedAndWritesNothing) {
  const std::string log = "C:\\rights_unattended.log";
  struct Case {
    const char *what;
    bool registry;       // HKLM\Software denies DELETE
    bool programFiles;   // Program Files grants only reading
    bool destination;    // the existing destination grants only reading
    const char *reason;  // in the log
  } cases[] = {
      {"HKLM\\Software denies DELETE", true, false, false, kM1},
      {"Program Files grants only reading", false, true, false, kM1},
      {"the destination grants only reading", false, false, true, "への書き込み権限がありません。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fixture::MakeFolders(dest_);
    KeyDenial key("Software");
    FolderDacl programFiles(SysInf::GetProgramFilesPath());
    FolderDacl destination(dest_);
    const std::vector<BYTE> readOnly = MakeDacl(0, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, nullptr);
    ASSERT_TRUE(!c.registry || key.deny(DELETE));
    ASSERT_TRUE(!c.programFiles || programFiles.set(readOnly));
    ASSERT_TRUE(!c.destination || destination.set(readOnly));

    Responder user;
    const PromptRoutine before = SetPromptRoutine(nullptr);
    SetPromptRoutine(before);
    int code = -1;
    {
      UnattendedOptions options;
      const std::wstring line = L"inst.exe /S /LOG=" + std::wstring(log.begin(), log.end()) + L" /D=C:\\rights_dest\\";
      ASSERT_TRUE(options.parse(line));
      UnattendedInstall run(options, line);
      run.sourceFolder = source_ + "\\";
      code = run.run();
    }
    setupLog.enabled = false;
    EXPECT_EQ(code, UNATTENDED_REFUSED);
    // The run answered its own questions (none are shown: the end-to-end runs watch for windows) and
    // handed the prompt routine back.
    const PromptRoutine after = SetPromptRoutine(nullptr);
    SetPromptRoutine(after);
    EXPECT_EQ(after, before);
    const std::string written = ReadBytes(log);
    EXPECT_NE(written.find(c.reason), std::string::npos) << written;
    EXPECT_NE(written.find("終了コード: 2"), std::string::npos) << written;
    EXPECT_EQ(GetFileAttributesA((dest_ + "\\game.exe").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing copied";
    HKEY product = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\") + kVender).c_str(), 0, KEY_READ, &product),
              ERROR_SUCCESS)
        << "nothing registered";
    if (product != nullptr) RegCloseKey(product);
    DeleteFileA(log.c_str());
  }
}

}  // namespace
