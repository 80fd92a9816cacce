// The install-type list of the main dialog on code pages 932, 936 and 1252: the Japanese order on every
// system, and beside each item the InstTypeDesc and DataDiscSize values of its own position. The four
// names are listed in another order by a Chinese system's collation and by the code-point order of an
// English one, so a list sorted by the system would show another type's description and size.
// Everything is read back as UTF-16 and compared with wide literals.
#include <windows.h>

#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

const wchar_t kCaption[] = L"種類のテスト インストーラー";

// One install type: its name, its only file and that file's KB, its DataDiscSize, and what the dialog
// must show for it. The sums of a file and another type's DataDiscSize all differ from these.
struct Type {
  const char *name;
  const wchar_t *shownName;
  const char *file;
  size_t fileKB;
  const char *discKB;
  const wchar_t *description;
  const wchar_t *needed;
};

// In the Japanese order, the order of InstTypeDesc and DataDiscSize.
const Type kListed[] = {
    {"フルインストール", L"フルインストール", "full.dat", 1024, "4096", L"フルインストールの説明です。", L"5.00 [MB]"},
    {"最小インストール", L"最小インストール", "min.dat", 256, "1024", L"最小インストールの説明です。", L"1.25 [MB]"},
    {"上級インストール", L"上級インストール", "adv.dat", 768, "3072", L"上級インストールの説明です。", L"3.75 [MB]"},
    {"標準インストール", L"標準インストール", "std.dat", 512, "2048", L"標準インストールの説明です。", L"2.50 [MB]"},
};
// The order of InstType in inst.inf: none of the lists' orders.
const int kOffered[] = {3, 0, 2, 1};

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

std::string InstInf() {
  std::string types, descriptions, sizes, entries;
  for (int i : kOffered) {
    types += (types.empty() ? "" : ", ") + Quoted(kListed[i].name);
    entries += std::string(kListed[i].name) + " = {" + Quoted(kListed[i].file) + "};\r\n";
  }
  for (const Type &type : kListed) {
    // The descriptions are cp932 bytes in inst.inf: the wide literal's Japanese, as the publisher wrote it.
    char description[256] = {};
    WideCharToMultiByte(932, 0, type.description, -1, description, sizeof(description), nullptr, nullptr);
    descriptions += (descriptions.empty() ? "" : ", ") + Quoted(description);
    sizes += (sizes.empty() ? "" : ", ") + Quoted(type.discKB);
  }
  return "VenderName = \"TypeMaker\";\r\nAppName = \"TypeGame\";\r\nAppNameW = \"種類のテスト\";\r\n"
         "InstType = {" + types + "};\r\n" + entries + "InstTypeDesc = {" + descriptions + "};\r\n" +
         "DataDiscSize = {" + sizes + "};\r\n";
}

struct Shown {
  int selection;
  std::wstring item, description, needed;
};

TEST(TypeList, JapaneseOrderAndEachItemsOwnDescriptionAndSize) {
  const std::string source = "C:\\type_list_src";
  fixture::FreshFolder(source);
  fixture::WriteInstInf(source, InstInf());
  for (const Type &type : kListed) fixture::WriteBytes(source + "\\" + type.file, std::string(type.fileKB * 1024, 'x'));

  Responder user;
  CInstDlg dialog;
  std::vector<std::wstring> items;
  std::vector<Shown> shown;
  fixture::RunInstaller(dialog, {"x", source}, [&] {
    HWND d = driver::WaitForDialogW(kCaption);
    if (d == nullptr) return;
    items = driver::ComboItemsW(d, IDC_TYPECOMBO);
    auto look = [&] {
      const int selection = driver::ComboSelection(d, IDC_TYPECOMBO);
      shown.push_back({selection, driver::WindowTextW(driver::Item(d, IDC_TYPECOMBO)),
                       driver::ItemTextW(d, IDC_TYPEDESC), driver::ItemTextW(d, IDC_NEEDCAP)});
    };
    look();  // as the start-up leaves it
    for (int i = 3; i >= 0; --i) {
      driver::SelectComboIndex(d, IDC_TYPECOMBO, i);
      look();
    }
    user.expect("インストールを中止します。よろしいですか？", IDYES);
    driver::Click(d, IDC_INST_CANCEL);
  });
  user.verifyAllAnswered();
  fixture::RemoveTree(source);

  std::vector<std::wstring> expectedItems;
  for (const Type &type : kListed) expectedItems.push_back(type.shownName);
  EXPECT_EQ(items, expectedItems) << "code page " << GetACP();
  ASSERT_EQ(shown.size(), 5u);
  // The start-up selects the first item; then each item chosen, from the last to the first.
  const int selected[] = {0, 3, 2, 1, 0};
  for (size_t k = 0; k < shown.size(); ++k) {
    const Type &type = kListed[selected[k]];
    EXPECT_EQ(shown[k].selection, selected[k]) << k;
    EXPECT_EQ(shown[k].item, type.shownName) << k;
    EXPECT_EQ(shown[k].description, type.description) << "item " << selected[k] << ", code page " << GetACP();
    EXPECT_EQ(shown[k].needed, type.needed) << "item " << selected[k] << ", code page " << GetACP();
  }
  EXPECT_EQ(dialog.settings.selectedTypeIndex, 0);
}

}  // namespace
