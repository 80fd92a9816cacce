#pragma once
// A whole made-up installation as the installer leaves it: files (one read-only, nested folders),
// the program group with its shortcuts, a desktop shortcut, a file in the Windows folder, the
// Uninstall entry and the product key, and the uninst.inf that records them.
#include <string>

#include "tests/uninst/uninst_fixture.h"

class FullInstall : public FakeInstall {
 public:
  FullInstall();
  ~FullInstall() override = default;

  std::string programs;       // the all-users Programs folder
  std::string vendorGroup;    // Programs\ほしまち工房 (made by the installation)
  std::string group;          // Programs\ほしまち工房\表示テスト
  std::string desktopLink;
  std::string systemFile;
  std::string uninstallKey;
  std::string productKey;
  std::string vendorKey;
};
