#include "ui/shortcut_dlg.h"

#include "config/inf_ctrl.h"
#include "copy/append_path.h"
#include "sysinfo/sysinf.h"
#include "ui/shortcut_ids.h"

BEGIN_MESSAGE_MAP(CShortcutDlg, Dialog)
  ON_EN_CHANGE(IDC_PROGRAM_GROUP, OnChangeProgramGroup)
  ON_BN_CLICKED(IDC_DESKTOP_CHECK, OnDesktopCheck)
  ON_BN_CLICKED(IDC_ALL_USERS, OnScopeRadio)
  ON_BN_CLICKED(IDC_CURRENT_USER, OnScopeRadio)
END_MESSAGE_MAP()

// The group is a folder below the Programs folder: its edit shows it as the system names it.
CShortcutDlg::CShortcutDlg(HWND parent) : Dialog(IDD_SHORTCUT_DIALOG, parent) { groupEdit.ShowPath(); }

CShortcutDlg::~CShortcutDlg() = default;

bool CShortcutDlg::GetAllUsers() const { return SysInf::IsWinNT() && allUsers; }

void CShortcutDlg::DoDataExchange(DataExchange &dx) { dx.control(IDC_PROGRAM_GROUP, groupEdit); }

bool CShortcutDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  groupEdit.SetWindowText(programGroup.c_str());
  OnChangeProgramGroup();
  SendDlgItemMessage(IDC_DESKTOP_CHECK, BM_SETCHECK, BST_CHECKED);
  OnDesktopCheck();
  if (SysInf::IsWinNT()) {
    CheckRadioButton(IDC_ALL_USERS, IDC_CURRENT_USER, IDC_ALL_USERS);
    OnScopeRadio();
  } else {
    // The 95 family has one start menu for everybody: there is nothing to choose.
    static const int kScopeControls[] = {IDC_SCOPE_FRAME, IDC_ALL_USERS, IDC_CURRENT_USER};
    for (int id : kScopeControls) ::ShowWindow(GetDlgItem(id), SW_HIDE);
  }
  return true;
}

void CShortcutDlg::OnChangeProgramGroup() { programGroup = groupEdit.GetWindowText(); }

void CShortcutDlg::OnDesktopCheck() { desktopShortcut = SendDlgItemMessage(IDC_DESKTOP_CHECK, BM_GETCHECK) != 0; }

void CShortcutDlg::OnScopeRadio() {
  allUsers = GetCheckedRadioButton(IDC_ALL_USERS, IDC_CURRENT_USER) == IDC_ALL_USERS;
}

ProgramGroupFault CheckProgramGroup(const std::string &group, bool allUsers, int nameReserve) {
  // Every shortcut file is <Programs>\<group>\<item>.lnk, the folder joined as the start menu joins it; the
  // reserve covers the item and ".lnk", and the path with its terminator must fit a path buffer.
  char programs[MAX_PATH] = {};
  if (!SysInf::GetProgramsPath(allUsers, programs)) programs[0] = '\0';
  const size_t folder = appendPath(programs, group).size();
  if (folder + 1 + static_cast<size_t>(nameReserve < 0 ? 0 : nameReserve) + 1 > MAX_PATH) return GROUP_TOO_LONG;
  // The group is recorded in uninst.inf, whose format cannot hold these characters.
  if (!group.empty() && !InfCtrl::storable(group)) return GROUP_BAD_CHARACTER;
  return GROUP_OK;
}

void CShortcutDlg::OnOK() {
  switch (CheckProgramGroup(groupEdit.GetWindowText(), allUsers, nameReserve)) {
    case GROUP_TOO_LONG:
      MessageBox("入力されたプログラムグループが長すぎるため、ショートカットを作成できません。"
                 "プログラムグループを変更してください。",
                 "文字数オーバー", MB_OK | MB_ICONERROR);
      return;
    case GROUP_BAD_CHARACTER:
      MessageBox("入力されたプログラムグループに使用できない文字が含まれています。"
                 "以下の文字はプログラムグループには使用できません\n\t; , = { } # \" タブ 改行",
                 "不適切なプログラムグループ名", MB_OK | MB_ICONERROR);
      return;
    default:
      break;
  }
  Dialog::OnOK();
}
