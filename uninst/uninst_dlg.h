#pragma once
// The progress window: runs the uninstallation step by step on the window's thread, showing the
// item being removed and a progress bar, then the closing message over itself.
#include "framework/dialog.h"
#include "uninst/remover.h"
#include "uninst/uninstallation.h"

#include <string>

class CUninstDlg : public Dialog {
 public:
  CUninstDlg(Uninstallation &work, Remover &remover, const std::string &appNameW);
  ~CUninstDlg() override = default;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange &dx) override;
  void OnOK() override {}      // Enter does not end the window; the work does
  void OnCancel() override {}  // nor does Esc: a question about a file in use is the way to stop

 private:
  LRESULT OnRun(WPARAM, LPARAM);
  void show(size_t done);

  Uninstallation &work_;
  Remover &remover_;
  std::string appNameW_;
  StaticCtl itemText_;
  ProgressCtl progressBar_;
  DECLARE_MESSAGE_MAP()
};
