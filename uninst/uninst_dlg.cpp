#include "uninst/uninst_dlg.h"

#include "framework/message_pump.h"
#include "framework/prompt.h"
#include "uninst/uninst_ids.h"
#include "uninst/uninst_texts.h"

namespace {
const UINT WM_APP_RUN = WM_APP + 1;
}

BEGIN_MESSAGE_MAP(CUninstDlg, Dialog)
  ON_MESSAGE(WM_APP_RUN, OnRun)
END_MESSAGE_MAP()

CUninstDlg::CUninstDlg(Uninstallation &work, Remover &remover, const std::string &appNameW)
    : Dialog(IDD_UNINST_PROGRESS), work_(work), remover_(remover), appNameW_(appNameW) {
  itemText_.ShowPath();  // the file, folder or key being removed
}

void CUninstDlg::DoDataExchange(DataExchange &dx) {
  dx.control(IDC_UNINST_ITEM, itemText_);
  dx.control(IDC_UNINST_PROGRESS, progressBar_);
}

bool CUninstDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  SetWindowText(ProgressCaption(appNameW_).c_str());
  progressBar_.SetRange(0, static_cast<int>(work_.total()));
  remover_.setOwner(hwnd());
  // The work starts once the window is shown, from the message loop.
  PostMessageA(hwnd(), WM_APP_RUN, 0, 0);
  return true;
}

void CUninstDlg::show(size_t done) {
  progressBar_.SetPos(static_cast<int>(done));
  if (done < work_.total()) itemText_.SetWindowText(StepLabel(work_.nextStep()).c_str());
  // What waits (painting, a click on the caption) is handled between two steps.
  while (PumpOneMessage(hwnd())) {
  }
}

LRESULT CUninstDlg::OnRun(WPARAM, LPARAM) {
  // The dialog manager would show the window only when its queue first runs empty: after the work.
  ShowWindow(SW_SHOW);
  UpdateWindow(hwnd());
  for (;;) {
    show(work_.done());
    if (!work_.step()) break;
  }
  show(work_.done());
  itemText_.SetWindowText("");
  const std::string text = work_.closingText();
  const bool clean = work_.exitCode() == UNINST_ALL_REMOVED;
  const char *caption = work_.cancelled() ? kCancelledCaption : kDoneCaption;
  MessageBox(text.c_str(), caption, MB_OK | (clean ? MB_ICONINFORMATION : MB_ICONWARNING));
  remover_.setOwner(nullptr);
  EndDialog(IDOK);
  return 0;
}
