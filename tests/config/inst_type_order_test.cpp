// The order of the install types: the one a sorting combo box of a Japanese system gives, on every
// system. The same program runs on code page 932 (also as the 95 family, whose comparison takes the A
// function), 936 and 1252; the expected lists are what Wine's sorting combo box lists on 932.
#include <windows.h>

#include <string>
#include <vector>

#include "config/inst_type_order.h"
#include "framework/ui_text.h"
#include "gtest/gtest.h"

namespace {

using Names = std::vector<std::string>;

struct Case {
  const char *name;
  Names added;   // in inst.inf order
  Names listed;  // in the Japanese list's order
};

// cp932 literals. Where two names are equal but for letter case, the list's order depends on the order
// they were added in, so each case keeps the order it was measured with.
const Case kCases[] = {
    {"SampleDisc", {"標準インストール", "フルインストール", "最小インストール"},
     {"フルインストール", "最小インストール", "標準インストール"}},
    {"KanjiThatChineseAndCodePointOrdersPutElsewhere",
     {"標準インストール", "フルインストール", "上級インストール", "最小インストール"},
     {"フルインストール", "最小インストール", "上級インストール", "標準インストール"}},
    {"KanaByReadingThenKanji",
     {"あ", "ア", "ｱ", "か", "が", "カ", "ー", "ん", "ヴ", "ぁ", "一", "完全", "通常", "簡易", "体験版", "標準", "最小"},
     {"ぁ", "ｱ", "ア", "あ", "ヴ", "カ", "か", "が", "ん", "一", "完全", "簡易", "最小", "体験版", "通常", "標準", "ー"}},
    {"SignsLettersKanaAndKanji",
     {"【完全】", "（通常）", "★簡易", "・その他", "Full", "full", "Standard", "フル", "ふる", "ﾌﾙ", "ＦＵＬＬ", "中",
      "大", "小", "上", "下", "特"},
     {"（通常）", "【完全】", "・その他", "★簡易", "full", "Full", "ＦＵＬＬ", "Standard", "ﾌﾙ", "フル", "ふる", "下",
      "小", "上", "大", "中", "特"}},
    {"DigitsAndLettersWithCaseIgnored",
     {"B", "A", "b", "a", "_x", "1", "10", "2", "-a", "a-b", "ab", "Ａ", "ａ", "１", "Z", "z"},
     {"_x", "1", "１", "10", "2", "a", "A", "-a", "ａ", "Ａ", "ab", "a-b", "b", "B", "z", "Z"}},
    {"EqualNamesWhereTheListBoxInsertsThem", {"a", "A", "a", "A", "B", "b", "a"},
     {"a", "A", "a", "A", "a", "b", "B"}},
    {"EqualButForCase", {"Data", "data", "DATA", "dATA"}, {"DATA", "dATA", "data", "Data"}},
    {"RareKanjiAndSymbols", {"鬱", "亜", "唖", "腕", "弌", "熙", "丼", "ⅰ", "①", "№", "～", "髙", "﨑"},
     {"～", "①", "ⅰ", "№", "亜", "唖", "腕", "弌", "丼", "鬱", "熙", "﨑", "髙"}},
    {"Empty", {}, {}},
};

std::wstring WideFrom932(const std::string &text) {
  std::wstring wide(text.size() + 1, L'\0');
  int length = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                   static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return wide;
}

std::string Cp932From(const std::wstring &wide) {
  std::string text(wide.size() * 2 + 1, '\0');
  int length = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), &text[0],
                                   static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

// What a sorting combo box of this system lists, its items added as the Japanese they are.
Names SystemSortingComboBox(const Names &added) {
  HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  EXPECT_NE(combo, nullptr);
  Names listed;
  if (combo == nullptr) return listed;
  for (const std::string &name : added) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFrom932(name).c_str()));
  }
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t item[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    listed.push_back(Cp932From(item));
  }
  DestroyWindow(combo);
  return listed;
}

TEST(InstTypeOrder, ComparesThroughTheFunctionsOfItsSystemFamily) {
#ifdef INST_TEST_95_FAMILY
  EXPECT_FALSE(UseWideTexts()) << "the 95 family compares with the A function";
#else
  EXPECT_TRUE(UseWideTexts());
#endif
}

TEST(InstTypeOrder, IsTheJapaneseListsOrderOnEveryCodePage) {
  for (const Case &c : kCases) EXPECT_EQ(InstTypeOrder(c.added), c.listed) << c.name;
}

TEST(InstTypeOrder, IsWhatThisSystemsSortingComboBoxListsOnlyWhereThatIsJapanese) {
  int differing = 0;
  for (const Case &c : kCases) {
    const Names system = SystemSortingComboBox(c.added);
    if (GetACP() == 932) {
      EXPECT_EQ(system, InstTypeOrder(c.added)) << c.name;
    }
    if (system != c.listed) ++differing;
  }
  // Elsewhere the system's own collation is another one, so the cases above test something there.
  if (GetACP() != 932) {
    EXPECT_GT(differing, 0) << "code page " << GetACP();
  }
}

TEST(InstTypeOrder, ComparesNamesInJapaneseWithLetterCaseIgnored) {
  struct Pair {
    const char *a, *b;
    int sign;
  } pairs[] = {
      {"フルインストール", "最小インストール", -1}, {"最小インストール", "フルインストール", 1},
      {"最小インストール", "標準インストール", -1}, {"上級インストール", "最小インストール", 1},
      {"下", "上", -1}, {"Full", "FULL", 0}, {"ｆｕｌｌ", "ＦＵＬＬ", 0}, {"標準", "標準", 0},
      {"", "a", -1},
  };
  for (const Pair &p : pairs) {
    const int order = CompareInstTypeNames(p.a, p.b);
    EXPECT_EQ((order > 0) - (order < 0), p.sign) << p.a << " / " << p.b;
  }
}

}  // namespace
