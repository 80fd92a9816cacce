// The unattended installation's command line and the answers it gives in place of the user.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/unattended_answers.h"
#include "app/unattended_options.h"

namespace {

struct LineCase {
  const wchar_t *line;
  bool unattended;
  const wchar_t *error;  // a fragment of the error, or nullptr for none
  const wchar_t *type, *data, *group, *log, *folder;  // nullptr: not given
  bool currentUser, noDesktop, noShortcuts;
};

void ExpectValue(const OptionValue &value, const wchar_t *expected, const char *name) {
  if (expected == nullptr) {
    EXPECT_FALSE(value.given) << name;
  } else {
    EXPECT_TRUE(value.given) << name;
    EXPECT_EQ(value.value, expected) << name;
  }
}

TEST(UnattendedOptionsTest, ReadsTheCommandLine) {
  const LineCase cases[] = {
      // Without /S the command line is the guided installer's, whatever else it holds.
      {L"inst.exe", false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, false},
      {L"\"D:\\inst.exe\" C:\\menu.exe D:\\", false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false,
       false},
      {L"inst.exe /TYPE=x", false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, false},
      // /S in any case, the program's name quoted with blanks.
      {L"\"D:\\My Disc\\inst.exe\" /s", true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false,
       false},
      {L"inst.exe /S /type=最小インストール /DATA=E:\\ /Group=\"ほしまち工房\\月影 テスト\" /LOG=\"C:\\a b.log\" "
       L"/CURRENTUSER /NoDesktop /NOSHORTCUTS",
       true, nullptr, L"最小インストール", L"E:\\", L"ほしまち工房\\月影 テスト", L"C:\\a b.log", nullptr, true, true,
       true},
      // /D= takes the rest of the line as it is, blanks and all, a trailing blank dropped.
      {L"inst.exe /S /D=C:\\Games\\月影 の ラビリンス\\  ", true, nullptr, nullptr, nullptr, nullptr, nullptr,
       L"C:\\Games\\月影 の ラビリンス\\", false, false, false},
      {L"inst.exe /S /d=C:\\x /LOG=y", true, nullptr, nullptr, nullptr, nullptr, nullptr, L"C:\\x /LOG=y", false, false,
       false},
      // Quoted by habit: no backslash escapes, the quotes dropped.
      {L"inst.exe /S /D=\"C:\\Games\\a b\\\"", true, nullptr, nullptr, nullptr, nullptr, nullptr, L"C:\\Games\\a b\\",
       false, false, false},
      // Wine's own quoting of an argument with blanks: the whole word quoted, a final backslash doubled.
      {L"inst.exe /S \"/DATA=Z:\\a b\\\\\" \"/D=C:\\Games\\a b\\\\\"", true, nullptr, nullptr, L"Z:\\a b\\", nullptr,
       nullptr, L"C:\\Games\\a b\\", false, false, false},
      {L"inst.exe /S \"/D=C:\\a b\" /LOG=x", true, L"/D= は最後に", nullptr, nullptr, nullptr, nullptr, L"C:\\a b", false,
       false, false},
      // Mistakes: the run is refused, but /LOG is still read so that the log can say why.
      {L"inst.exe /S /QUIET /LOG=C:\\l.log", true, L"不明なオプションです: /QUIET", nullptr, nullptr, nullptr,
       L"C:\\l.log", nullptr, false, false, false},
      {L"inst.exe /S C:\\menu.exe", true, L"不明なオプションです: C:\\menu.exe", nullptr, nullptr, nullptr, nullptr,
       nullptr, false, false, false},
      {L"inst.exe /S /NODESKTOP=no", true, L"値をとらないオプションです", nullptr, nullptr, nullptr, nullptr, nullptr,
       false, false, false},
      {L"inst.exe /S /TYPE=", true, L"オプションに値がありません: /TYPE=", nullptr, nullptr, nullptr, nullptr, nullptr,
       false, false, false},
      {L"inst.exe /S /TYPE=a /TYPE=b", true, L"オプションが二度指定されています", L"a", nullptr, nullptr, nullptr,
       nullptr, false, false, false},
      {L"inst.exe /S /S", true, L"オプションが二度指定されています", nullptr, nullptr, nullptr, nullptr, nullptr, false,
       false, false},
      {L"inst.exe /S /D=", true, L"/D= にフォルダが指定されていません", nullptr, nullptr, nullptr, nullptr, L"", false,
       false, false},
  };
  int index = 0;
  for (const LineCase &c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++));
    UnattendedOptions options;
    ASSERT_EQ(options.parse(c.line), c.unattended);
    if (!c.unattended) continue;
    if (c.error == nullptr) {
      EXPECT_TRUE(options.error.empty());
    } else {
      EXPECT_NE(options.error.find(c.error), std::wstring::npos);
    }
    ExpectValue(options.type, c.type, "type");
    ExpectValue(options.data, c.data, "data");
    ExpectValue(options.group, c.group, "group");
    ExpectValue(options.log, c.log, "log");
    ExpectValue(options.folder, c.folder, "folder");
    EXPECT_EQ(options.currentUser, c.currentUser);
    EXPECT_EQ(options.noDesktop, c.noDesktop);
    EXPECT_EQ(options.noShortcuts, c.noShortcuts);
  }
}

TEST(UnattendedAnswerTest, YesOnlyWhereTheDefaultsSayYesAndOtherwiseTheAnswerThatEnds) {
  struct AnswerCase {
    const char *caption;
    const char *text;
    UINT flags;
    int answer;
  };
  const AnswerCase cases[] = {
      // The folder questions and the read-only file: yes, as the player who takes the defaults answers.
      {"確認", "指定されたフォルダC:\\G\\は存在しません。作成しますか？", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"確認", "指定されたフォルダ\"C:\\G\\\"は既に存在します。\n続行しますか？", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"読み取り専用ファイルが存在します", "game.exe は読み取り専用です。上書きしますか？", MB_YESNO | MB_ICONWARNING, IDYES},
      // Every other question ends the run, also one with the same caption.
      {"確認", "インストールを中止します。よろしいですか？", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"強行の確認", "容量が足りない可能性があります。", MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, IDNO},
      {"何か新しい質問", "text", MB_YESNO, IDNO},
      {"ファイルが使用中です", "text", MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL},  // retrying would wait for ever
      {"ファイル読込エラー", "text", MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL},
      {"ディスク入れ替え", "text", MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL},
      {"x", "text", MB_YESNOCANCEL, IDCANCEL},
      {"x", "text", MB_ABORTRETRYIGNORE, IDABORT},
      {"正常終了", "インストールが完了しました。", MB_OK | MB_ICONINFORMATION, IDOK},
  };
  for (const AnswerCase &c : cases) {
    EXPECT_EQ(UnattendedAnswer(nullptr, c.text, c.caption, c.flags), c.answer) << c.caption << ": " << c.text;
  }
}

}  // namespace
