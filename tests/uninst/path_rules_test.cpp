// The path rules the uninstaller judges recorded values by, on cp932 text.
#include <string>

#include "gtest/gtest.h"
#include "sysinfo/path_rules.h"
#include "tests/support/responder.h"

namespace {

// Each value is judged twice: IsContainedRelativePath wants a path that stays inside the folder it
// is relative to, and IsBareFileName wants a single part. Both bare names in the table are also
// contained. Every rejected case breaks one rule: it is empty, has a "." or ".." part (even "..."
// or ". ."), has a doubled, leading or trailing separator, has a drive or colon, or is a share.
TEST(PathRules, RelativePathsThatStayInside) {
  struct Case {
    const char *value;
    bool contained;
    bool bare;
  } cases[] = {
      {"game.exe", true, true},
      {"data\\script\\a.dat", true, false},
      {"表\\a.dat", true, false},       // 表 ends in 0x5C: one part, not a separator
      {"ソフト.txt", true, true},       // ソ ends in 0x5C as well
      {"", false, false},
      {"..\\a", false, false},
      {"a\\..\\..\\b", false, false},
      {"a/../b", false, false},
      {".\\a", false, false},
      {"...\\a", false, false},
      {". .\\a", false, false},
      {"a\\\\b", false, false},
      {"\\a", false, false},
      {"/a", false, false},
      {"C:\\a", false, false},
      {"C:a", false, false},
      {"a:b", false, false},
      {"\\\\server\\share\\a", false, false},
      {"a\\", false, false},
  };
  for (const Case &c : cases) {
    // The cp932 value is converted to UTF-8 for the trace, so a failing case shows readably.
    SCOPED_TRACE(Utf8FromCp932(c.value));
    EXPECT_EQ(IsContainedRelativePath(c.value), c.contained);
    EXPECT_EQ(IsBareFileName(c.value), c.bare);
  }
}

TEST(PathRules, AbsolutePathsAndWhatLiesBelowWhat) {
  // A plain absolute path needs a drive and at least one part below the root, with no ".." part
  // and no share.
  EXPECT_TRUE(IsPlainAbsolutePath("C:\\Games\\表\\a.lnk"));
  EXPECT_FALSE(IsPlainAbsolutePath("C:\\"));
  EXPECT_FALSE(IsPlainAbsolutePath("C:\\a\\..\\b"));
  EXPECT_FALSE(IsPlainAbsolutePath("\\\\server\\share\\a"));
  EXPECT_FALSE(IsPlainAbsolutePath("a\\b"));

  // IsBelow ignores letter case, either separator and a trailing separator on the folder. The path
  // must go past the folder at a real separator: "C:\\GamesX\\a" and "C:\\表a" are not below, and
  // neither is the folder itself.
  struct Case {
    const char *path;
    const char *folder;
    bool below;
  } cases[] = {
      {"C:\\Games\\a", "C:\\Games", true},
      {"c:/games/a", "C:\\GAMES\\", true},
      {"C:\\Games", "C:\\Games", false},
      {"C:\\GamesX\\a", "C:\\Games", false},
      {"C:\\表\\a", "C:\\表", true},
      {"C:\\表a", "C:\\表", false},
      {"C:\\a", "C:\\", true},
      {"D:\\Games\\a", "C:\\Games", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8FromCp932(std::string(c.path) + " in " + c.folder));
    EXPECT_EQ(IsBelow(c.path, c.folder), c.below);
  }
  // ASCII letters are folded, "/" matches "\\", and a trailing separator is ignored.
  EXPECT_TRUE(SamePath("C:\\Program Files\\", "c:/program files"));
  // Letter case of double-byte characters is not folded; their second bytes are left alone.
  EXPECT_FALSE(SamePath("C:\\ｇａｍｅ", "C:\\ＧＡＭＥ"));
  // The cut is made at the last real separator. A drive root keeps its backslash, and a single
  // part has no parent: "".
  EXPECT_EQ(ParentFolder("C:\\表\\ソ"), "C:\\表");
  EXPECT_EQ(ParentFolder("C:\\表"), "C:\\");
  EXPECT_EQ(ParentFolder("表"), "");
  // The extension is compared without letter case, on the last part only. A name that is nothing
  // but the extension does not count.
  EXPECT_TRUE(HasExtension("C:\\a\\ゲーム.LNK", ".lnk"));
  EXPECT_FALSE(HasExtension("C:\\a.lnk\\b", ".lnk"));
  EXPECT_FALSE(HasExtension(".lnk", ".lnk"));
}

}  // namespace
