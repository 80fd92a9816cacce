#pragma once
// A whole made-up installation as the installer leaves it: files (one read-only, nested folders),
// the program group with its shortcuts, a desktop shortcut, a file in the Windows folder, the
// Uninstall entry and the product key, and the uninst.inf that records them.
#include <string>
#include <vector>

#include "config/journal_file.h"
#include "tests/uninst/uninst_fixture.h"

class FullInstall : public FakeInstall {
 public:
  FullInstall();
  ~FullInstall() override = default;

  // Leaves the installer's journal of this product with these records, as a run of the installer
  // left it; removed at the end.
  void writeJournal(const std::vector<JournalRecord> &records);
  // Fails the test for every item of the installation that is no longer there.
  void expectUntouched() const;

  std::string programs;       // the all-users Programs folder
  std::string vendorGroup;    // Programs\ほしまち工房 (made by the installation)
  std::string group;          // Programs\ほしまち工房\表示テスト
  std::string desktopLink;
  std::string systemFile;
  std::string uninstallKey;
  std::string productKey;
  std::string vendorKey;
  std::string journal;  // where the installer keeps its journal of this product
};
