// The text conversions on a cp932 system: texts and paths are the same bytes, a path inside a text
// carries no mark, and a text goes to UTF-16 and back unchanged.
#include <windows.h>

#include <string>

#include "framework/ui_text.h"
#include "gtest/gtest.h"

namespace {

TEST(UiText, OnCodePage932TextsAndPathsAreTheSameBytes) {
  ASSERT_EQ(GetACP(), 932u);
  struct Case {
    const char *bytes;
    const wchar_t *wide;
  } cases[] = {
      {"インストール先フォルダ", L"インストール先フォルダ"},
      {"C:\\Program Files\\ほしまち工房\\表示\\", L"C:\\Program Files\\ほしまち工房\\表示\\"},  // 表 ends in 0x5C
      {"ｷｬﾝｾﾙ", L"ｷｬﾝｾﾙ"},
      {"", L""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(WideFromText(c.bytes), c.wide);
    EXPECT_EQ(WideFromPath(c.bytes), c.wide);
    EXPECT_EQ(TextFromWide(c.wide), c.bytes);
    EXPECT_EQ(PathFromWide(c.wide), c.bytes);
    EXPECT_EQ(PathInText(c.bytes), c.bytes);  // no marks: the bytes a routine records stay as they were
  }
  EXPECT_TRUE(UseWideTexts());
}

}  // namespace
