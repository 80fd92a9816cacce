// The disc checker as a publisher runs it: instcheck.exe on a game disc folder (and a data disc folder),
// one small case per finding, each naming the line, the severity and a piece of the text it must print,
// and the exit code. Every case also counts the findings, so that a finding printed by mistake fails it.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/instcheck/checker_run.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"

namespace {

// A clean one-disc product: six lines, every later line of a case starts at line 7.
const char kBase[] =
    "AppName = \"Game\" ;\n"
    "AppNameW = \"ゲーム\" ;\n"
    "VenderName = \"Maker\" ;\n"
    "InstType = \"Full\" ;\n"
    "Full = \"game.exe\" \"uninst.exe\" ;\n"
    "Uninstaller = \"uninst.exe\" ;\n";

// Two discs: the game disc, and a data disc with the movie (3000 bytes: 2 KB) of the full type.
const char kTwoDiscs[] =
    "AppName = \"Game\" ;\n"
    "AppNameW = \"ゲーム\" ;\n"
    "VenderName = \"Maker\" ;\n"
    "InstType = \"Full\" \"Lite\" ;\n"
    "Full = \"game.exe\" \"uninst.exe\" \"movie.dat\" ;\n"
    "Lite = \"game.exe\" \"uninst.exe\" ;\n"
    "Uninstaller = \"uninst.exe\" ;\n"
    "GameDiscID = \"GAME-1\" ;\n"
    "DataDiscID = \"DATA-2\" ;\n"
    "InstTypeDesc = \"すべて\" \"最小\" ;\n";

using Files = std::vector<std::pair<std::string, std::string>>;

// The game disc of a one-disc case holds exactly the two files that kBase's Full type lists. A
// clean kBase run therefore finds every entry, including the uninstaller, on the game disc. The
// contents are short placeholders: only whether a file is present matters, and whether two discs
// hold the same bytes under one name.
const Files kGameFiles = {{"game.exe", "MZ game"}, {"uninst.exe", "MZ uninst"}};
// The game disc of a two-disc case. Its disc.id holds the same bytes as GameDiscID in kTwoDiscs,
// with no line break. DiscIdMissing, DiscIdDiffers and DiscIdWithASecondLine each change it in one
// way.
const Files kTwoDiscGame = {{"game.exe", "MZ game"}, {"uninst.exe", "MZ uninst"}, {"disc.id", "GAME-1"}};
// The data disc holds only what the Full type needs beyond the game disc, plus a disc.id equal to
// DataDiscID. With this movie, DataDiscSize "2" "0" is the value that TwoDiscsClean accepts.
const Files kTwoDiscData = {{"movie.dat", std::string(3000, 'm')}, {"disc.id", "DATA-2"}};

// One finding that a case asks for. It is met when some printed line starts with the inf path,
// this line number and this severity, and contains the fragment anywhere after that head.
struct Expected {
  int line;
  const char *severity;  // "error", "warning" or "note"
  const char *fragment;  // part of the text, cp932
};

// One run of the checker: the inst.inf text, the files of each disc, the findings it must print
// and its exit code. Across the cases the exit code is 2 when an error is expected, 1 when only
// warnings are, and 0 with no findings or with notes only, as in UnsortedTypes.
struct Case {
  const char *name;
  std::string inf;
  Files game;
  // These files are written and the folder is passed only when withData is set. Otherwise the list
  // is ignored, which is why DataDiscNotGiven leaves it empty.
  Files data;
  bool withData;
  // Order is free, because every entry is searched over all printed lines. The number of finding
  // lines printed must still equal size(), so an extra finding fails the case.
  std::vector<Expected> expected;
  unsigned long exitCode;
};

// Returns a copy of files in which each entry of more replaces the content of every held entry
// with the same name, or is appended when none has it. Names are compared byte for byte. For
// example, With(kTwoDiscData, {{"disc.id", "DATA-2\r\n"}}) keeps movie.dat and changes only
// disc.id.
Files With(Files files, const Files &more) {
  for (const auto &file : more) {
    bool replaced = false;
    for (auto &held : files) {
      if (held.first == file.first) {
        held.second = file.second;
        replaced = true;
      }
    }
    // A new name goes after the files already held, so the earlier order of the disc is kept.
    if (!replaced) files.push_back(file);
  }
  return files;
}

// Returns a copy without any entry of that name. A name that is not held, or an empty list, gives
// the list back unchanged.
Files Without(Files files, const std::string &name) {
  Files kept;
  for (const auto &file : files) {
    if (file.first != name) kept.push_back(file);
  }
  return kept;
}

// The same text with its lines ending in CR alone.
std::string CrLines(std::string text) {
  // Each LF becomes a CR, so no CR LF pair is left. The number of line breaks stays the same, so
  // the line numbers a case expects match the text before the change.
  for (char &c : text) c = c == '\n' ? '\r' : c;
  return text;
}

// These are runs of a single letter. Placed after the Program Files folder in the default
// destination, they make the path of data\long_name_file.dat long enough for DestinationTooLong's
// error. Neither name contains a refused character.
const std::string kLongVender(120, 'v');
const std::string kLongApp(100, 'a');
// Built once at start-up by a lambda that is called at once. ImageBitmap and JapaneseNames put it
// on the disc as a file that the checker must accept as a bitmap.
const std::string kBitmap = [] {
  // A 1x1 24-bit bitmap.
  std::string bmp = "BM";
  // Appends v as four bytes, lowest first: put32(58) adds 0x3A 00 00 00.
  auto put32 = [&](unsigned long v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Two bytes, lowest first: put16(24) adds 0x18 00.
  auto put16 = [&](unsigned v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>((v >> 8) & 0xFF);
  };
  // The BMP file header. 58 is the whole size: 14 header bytes, 40 info bytes and 4 pixel bytes.
  // 54 is where the pixels start, at 14 + 40.
  put32(58); put16(0); put16(0); put32(54);
  // The 40-byte info header: width 1, height 1, one plane, 24 bits per pixel, no compression, and
  // 4 bytes of image data.
  put32(40); put32(1); put32(1); put16(1); put16(24); put32(0); put32(4); put32(2835); put32(2835); put32(0); put32(0);
  // One pixel row: three colour bytes padded to four, since each BMP row takes a multiple of four
  // bytes. The explicit length keeps the final zero byte, where a plain literal would stop the
  // string.
  bmp += std::string("\x10\x20\x30\x00", 4);
  return bmp;
}();

// Built on the first call and kept after that. INSTANTIATE_TEST_SUITE_P reads it through ValuesIn,
// and each case name becomes a test name. Googletest needs these names to be unique and made only
// of letters, digits and underscores.
const std::vector<Case> &Cases() {
  static const std::vector<Case> cases = {
      {"Clean", kBase, kGameFiles, {}, false, {}, 0},
      {"ValueLostAtSemicolon",
       "AppName = \"Game\" ;\nAppNameW = ゲーム;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n",
       kGameFiles, {}, false,
       {{2, "error", "「AppNameW」の値「ゲーム」はセミコロンの前に区切りがない"}, {1, "error", "必須のキー「AppNameW」"}}, 2},
      {"Utf8ByteOrderMark", std::string("\xEF\xBB\xBF") + kBase, kGameFiles, {}, false,
       {{1, "error", "ファイルが UTF-8 で保存されています"},
        {1, "warning", "はインストーラーが読みません"},
        {1, "error", "必須のキー「AppName」がありません"}},
       2},
      // 月影 and a description in UTF-8 bytes: one finding, on the line where the first one stands.
      {"Utf8WithoutMark",
       "AppName = \"Game\" ;\nAppNameW = \"\xE6\x9C\x88\xE5\xBD\xB1\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n"
       "InstTypeDesc = \"\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6\" ;\n",
       kGameFiles, {}, false,
       {{2, "error", "ファイルが UTF-8 で保存されています（バイト順マークなし）。インストーラーは Shift-JIS として読むため、「月影」が「譛亥ｽｱ」と読まれます。エディタで文字コードに Shift-JIS（cp932）を選んで保存し直してください"}},
       2},
      // Shift-JIS whose bytes are valid UTF-8 by chance: 「闢A」 is E8 93 80 41, UTF-8 for 「蓀A」. No finding.
      {"ShiftJisLikeUtf8", std::string(kBase) + "InstTypeDesc = \"闢A\" ;\n", kGameFiles, {}, false, {}, 0},
      {"AdditiveInstallMakesNoShortcut",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Add\" ;\n"
       "Add = \"extra.dat\" ;\nUninstaller = \"uninst.exe\" ;\nAdditiveInstall = \"enable\" ;\n"
       "MenuItem = \"Play\" ;\nPlay = \"game.exe\" ;\n",
       {{"extra.dat", "x"}}, {}, false, {}, 0},
      {"KeyWithoutValue", std::string(kBase) + "LaunchIfInst;\nImage = ;\nCopyToWinDir = \"\";\nAppNameW = \"\" ;\n",
       kGameFiles, {}, false,
       {{7, "warning", "「LaunchIfInst」の文に値がありません"},
        {8, "warning", "「Image」の文に値がありません（空の値 \"\" は読まれません）"},
        {9, "warning", "「CopyToWinDir」の文に値がありません"},
        {10, "warning", "「AppNameW」の文に値がありません"}},
       1},
      {"ValueLostAtEnd", std::string(kBase) + "AdditiveRequire = data", kGameFiles, {}, false,
       {{7, "error", "「AdditiveRequire」の値「data」はファイルの終わり"},
        {7, "warning", "「AdditiveRequire」の文がセミコロンで終わっていません"}}, 2},
      {"MissingSemicolon",
       "AppName = \"Game\"\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n",
       kGameFiles, {}, false,
       {{1, "error", "「AppName」の文の終わりにセミコロン「;」がありません。2 行目のキー「AppNameW」が「AppName」の値として読まれます"}}, 2},
      {"MissingSemicolonAfterType",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" \"Lite\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\"\nLite = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n"
       "InstTypeDesc = \"a\" \"b\" ;\n",
       kGameFiles, {}, false,
       {{5, "error", "「Full」の文の終わりにセミコロン「;」がありません。6 行目のキー「Lite」が「Full」の値として読まれます"}},
       2},
      // The cause on the line that lost its semicolon; the later lines are checked as meant (the target of
      // Manual on line 13). Descriptions that equal the types' names are no keys.
      {"MissingSemicolonAfterMenuItem",
       std::string(kBase) + "Full = \"manual.txt\" ;\nInstType = \"Lite\" ;\nLite = \"game.exe\" \"uninst.exe\" ;\n"
                            "InstTypeDesc = { \"Full\", \"Lite\" };\nMenuItem = \"Play\" \"Manual\"\n"
                            "Play = \"game.exe\" \"遊ぶ\" ;\nManual = \"manual.txt\" \"説明書\" ;\n",
       With(kGameFiles, {{"manual.txt", "x"}}), {}, false,
       {{11, "error", "「MenuItem」の文の終わりにセミコロン「;」がありません。12 行目のキー「Play」"},
        {13, "error", "メニュー項目「Manual」の対象「manual.txt」をインストールタイプ「Lite」はインストールしません"}},
       2},
      {"DescriptionsEqualTypeNames",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"フル\" \"最小\" ;\n"
       "フル = \"game.exe\" \"uninst.exe\" ;\n最小 = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n"
       "InstTypeDesc = { \"フル\", \"最小\" };\nInstTypeDesc = \"フル\"\n  \"最小\" ;\n",
       kGameFiles, {}, false, {{8, "warning", "「InstTypeDesc」の値は 4 個ありますが、インストールタイプは 2 個"}}, 1},
      // A '#' inside quotes starts a comment all the same: told where it stands, with nothing of the values
      // it cuts off (the description count, the data disc's size of data\sys#1.dat, 1 KB, counted right).
      {"NumberSignInQuotedValue",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" \"Lite\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" \"movie.dat\" ;\nLite = \"game.exe\" \"uninst.exe\" ;\n"
       "Uninstaller = \"uninst.exe\" ;\nGameDiscID = \"GAME-1\" ;\nDataDiscID = \"DATA-2\" ;\n"
       "InstTypeDesc = \"ゲーム #1 のファイル\" \"最小\" ;\nFull = \"data\\sys#1.dat\" \"data\\sys2.dat\"\n  ;\n"
       "DataDiscSize = \"3\" \"0\" ;\n",
       kTwoDiscGame, With(kTwoDiscData, {{"data\\sys#1.dat", std::string(1500, 's')}, {"data\\sys2.dat", "s"}}), true,
       {{10, "error", "引用符で囲んだ値の中の「#」からコメントになり、その行の残り（セミコロンまで）は読まれません。inst.inf の値に「#」を書く方法はありません"},
        {11, "error", "引用符で囲んだ値の中の「#」からコメントになり"}},
       2},
      // A lone quote in a comment turns every later quote around: the cause, on its line, and nothing else.
      {"QuoteInComment", std::string("# 5\" のフロッピー版と同じ設定\n") + kBase + "InstType = \"Lite\" ;\n"
                         "Lite = \"game.exe\" \"uninst.exe\" ;\nInstTypeDesc = \"全部 入り\" \"最小 構成\" ;\n",
       kGameFiles, {}, false, {{1, "error", "コメントの中に引用符「\"」が 1 つあります"}}, 2},
      // Lines that end in CR alone are counted all the same; a comment in such a file runs on to the next
      // semicolon for the reader, over the statement on the next line.
      {"CrLineEnds", CrLines(std::string(kBase) + "# 追加の設定\nLaunchIfInst = \"1\" ;\nColour = \"x\" ;\n"), kGameFiles, {},
       false,
       {{7, "error", "改行が CR だけのファイルです。インストーラーは CR でコメントを終えないため、この行の「#」からのコメントが次のセミコロンまで続き"},
        {9, "warning", "キー「Colour」はインストーラーが読みません"}},
       2},
      {"TokenCut", std::string(kBase) + "AdditiveRequire = \"" + std::string(1100, 'x') + "\" ;\n", kGameFiles, {},
       false, {{7, "error", "は 1100 バイトあり、1023 バイトで切り詰められます"}}, 2},
      {"InvalidBytes", std::string(kBase) + "AdditiveRequire = \"a\xFD" "b\" \"c\x81\x7F\" ;\n", kGameFiles, {}, false,
       {{7, "error", "バイト列 0xFD があります"}}, 2},
      {"UnknownKeys", std::string(kBase) + "VendorName = \"x\" ;\nappname = \"y\" ;\nColour = \"z\" ;\n", kGameFiles, {},
       false,
       {{7, "warning", "キー「VendorName」はインストーラーが読みません。「VenderName」の誤り"},
        {8, "warning", "キー「appname」はインストーラーが読みません。「AppName」の誤りではありませんか（キーは大文字と小文字を区別します）"},
        {9, "warning", "キー「Colour」はインストーラーが読みません"}},
       1},
      {"SeveralValues", std::string(kBase) + "LaunchIfInst = \"yes\"\n  \"no\" ;\n", kGameFiles, {}, false,
       {{8, "warning", "「LaunchIfInst」の値は 2 個ありますが、使われるのは最初の「yes」だけ"}}, 1},
      {"RequiredMissing",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nInstType = \"Full\" ;\nFull = \"game.exe\" \"uninst.exe\" ;\n",
       kGameFiles, {}, false,
       {{1, "error", "必須のキー「VenderName」がありません"}, {1, "error", "必須のキー「Uninstaller」がありません"}}, 2},
      {"TypeWithoutKey", std::string(kBase) + "InstType = \"Lite\" ;\nInstTypeDesc = \"a\" \"b\" ;\n", kGameFiles, {},
       false, {{7, "error", "インストールタイプ「Lite」のファイルを並べるキー「Lite」がない"}}, 2},
      {"DescriptionCount", std::string(kBase) + "InstType = \"Lite\" ;\nLite = \"game.exe\" \"uninst.exe\" ;\n"
                           "InstTypeDesc = \"a\" ;\n",
       kGameFiles, {}, false, {{9, "warning", "「InstTypeDesc」の値は 1 個ありますが、インストールタイプは 2 個"}}, 1},
      {"DataDiscSizeCountAndNumber", std::string(kBase) + "DataDiscSize = \"12KB\" \"3\" ;\n", kGameFiles, {}, false,
       {{7, "warning", "「DataDiscSize」の値は 2 個ありますが、インストールタイプは 1 個"},
        {7, "error", "1 番目の値「12KB」は KB の数ではありません。インストーラーは 12 と読みます"}},
       2},
      {"UnsortedTypes",
       std::string(kBase) + "InstType = \"Lite\" ;\nLite = \"game.exe\" \"uninst.exe\" ;\n"
                            "InstType = \"Easy\" ;\nEasy = \"game.exe\" \"uninst.exe\" ;\n"
                            "InstTypeDesc = \"全部\" \"簡単\" \"軽量\" ;\n",
       kGameFiles, {}, false,
       {{9, "note", "一覧の 1 番目「Easy」を選ぶと、説明は InstTypeDesc の 1 番目「全部」"},
        {4, "note", "一覧の 2 番目「Full」を選ぶと、説明は InstTypeDesc の 2 番目「簡単」"},
        {7, "note", "一覧の 3 番目「Lite」を選ぶと、説明は InstTypeDesc の 3 番目「軽量」"}},
       0},
      {"DataDiscSizeWrong", std::string(kTwoDiscs) + "DataDiscSize = \"5\" \"0\" ;\n", kTwoDiscGame, kTwoDiscData,
       true, {{11, "warning", "「Full」（一覧の 1 番目）のデータディスクにだけあるファイルは 2 KB ですが、DataDiscSize の 1 番目は「5」です。正しい値は「2」"}},
       1},
      {"DataDiscSizeNotANumber", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"none\" ;\n", kTwoDiscGame,
       kTwoDiscData, true, {{11, "error", "2 番目の値「none」は KB の数ではありません。インストーラーは 0 と読みます（数字だけで書きます）。正しい値は「0」"}},
       2},
      {"TwoDiscsClean", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", kTwoDiscGame, kTwoDiscData, true,
       {}, 0},
      {"DataDiscNotGiven", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", kTwoDiscGame, {}, false,
       {{9, "warning", "データディスクのフォルダが指定されていない"}}, 1},
      {"EntryOnNeitherDisc", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", kTwoDiscGame,
       Without(kTwoDiscData, "movie.dat"), true,
       {{5, "error", "「Full」のファイル「movie.dat」がどちらのディスクにもありません"},
        {11, "warning", "正しい値は「0」"}},
       2},
      {"EntryMissingFromOnlyDisc", kBase, Without(kGameFiles, "uninst.exe"), {}, false,
       {{5, "error", "「Full」のファイル「uninst.exe」がゲームディスクにありません"}}, 2},
      {"EntryDiffersBetweenDiscs", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", kTwoDiscGame,
       With(kTwoDiscData, {{"game.exe", "MZ older game"}}), true,
       {{5, "error", "「game.exe」はゲームディスクとデータディスクで内容が異なります"}}, 2},
      {"DestinationTooLong",
       "AppName = \"" + kLongApp + "\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"" + kLongVender +
           "\" ;\nInstType = \"Full\" ;\nFull = \"game.exe\" \"uninst.exe\" \"data\\long_name_file.dat\" ;\n"
           "Uninstaller = \"uninst.exe\" ;\n",
       With(kGameFiles, {{"data\\long_name_file.dat", "x"}}), {}, false,
       {{5, "error", "「data\\long_name_file.dat」は既定のインストール先"}}, 2},
      {"RefusedCharacter", std::string(kBase) + "Full = \"sub/x.dat\" ;\n", With(kGameFiles, {{"sub\\x.dat", "x"}}),
       {}, false, {{7, "error", "「sub/x.dat」の名前に、インストーラーがパスに認めない文字"}}, 2},
      // Second bytes that read as '|' and '\\' on a system of another code page (ポ, 表, ソ): the files are
      // found, the names pass, the folder is one, on every code page.
      {"JapaneseNames",
       std::string(kBase) + "Full = \"ポスター.bmp\" \"表示\\ソフト.txt\" \"はじめに.txt\" ;\nImage = \"ポスター.bmp\" ;\n"
                            "MenuItem = \"説明\" ;\n説明 = \"表示\\ソフト.TXT\" \"ソフトの説明\" ;\n",
       With(kGameFiles, {{"ポスター.bmp", kBitmap}, {"表示\\ソフト.txt", "x"}, {"はじめに.txt", "x"}}), {}, false, {}, 0},
      {"LeadingBackslash", std::string(kBase) + "Full = \"\\data\\sys.dat\" ;\n",
       With(kGameFiles, {{"data\\sys.dat", "x"}}), {}, false,
       {{7, "error", "「\\data\\sys.dat」が「\\」で始まっています。インストーラーはインストール先にコピーしますが、書かれたままの名前で記録するため、アンインストーラーがこのファイルを削除しません"}},
       2},
      {"RefusedCharacterInFolder",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker:Soft\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n",
       kGameFiles, {}, false, {{3, "error", "既定のインストール先「C:\\Program Files (x86)\\Maker:Soft\\Game\\」に、インストーラーがパスに認めない文字（/ : * ? \" < > |）があります（VenderName）"}}, 2},
      {"RefusedCharacterInAppName",
       "AppName = \"Game:2\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\n",
       kGameFiles, {}, false, {{1, "error", "既定のインストール先「C:\\Program Files (x86)\\Maker\\Game:2\\」に、インストーラーがパスに認めない文字（/ : * ? \" < > |）があります（AppName）"}}, 2},
      {"DiscIdMissing", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", Without(kTwoDiscGame, "disc.id"),
       kTwoDiscData, true, {{8, "error", "ゲームディスクに disc.id がありません"}}, 2},
      {"DiscIdLineBreak", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n", kTwoDiscGame,
       With(kTwoDiscData, {{"disc.id", "DATA-2\r\n"}}), true, {{9, "error", "データディスクの disc.id が改行で終わっています"}},
       2},
      {"DiscIdDiffers", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n",
       With(kTwoDiscGame, {{"disc.id", "GAME-2"}}), kTwoDiscData, true,
       {{8, "error", "ゲームディスクの disc.id の内容「GAME-2」が GameDiscID の「GAME-1」と一致しません"}}, 2},
      {"DiscIdWithASecondLine", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n",
       With(kTwoDiscGame, {{"disc.id", "GAME-1\nold"}}), kTwoDiscData, true,
       {{8, "error", "ゲームディスクの disc.id の内容「GAME-1\\n」が GameDiscID の「GAME-1」と一致しません"}}, 2},
      {"DataDiscWithoutId", kBase, kGameFiles, {{"extra.dat", "x"}}, true,
       {{1, "error", "DataDiscID がないためインストーラーはデータディスクを求めません"}}, 2},
      {"EntryOnlyOnUnusedDataDisc", std::string(kBase) + "Full = \"extra.dat\" ;\n", kGameFiles,
       {{"extra.dat", "x"}}, true,
       {{1, "error", "データディスクのフォルダが指定されましたが"},
        {7, "error", "「extra.dat」はデータディスクにしかありません"}},
       2},
      {"ReadmeOnOneDiscOnly", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n",
       With(kTwoDiscGame, {{"readme.1st", "はじめに"}}), kTwoDiscData, true,
       {{1, "warning", "readme.1st がデータディスクにありません"}}, 1},
      {"ReadmeOnBothDiscs", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n",
       With(kTwoDiscGame, {{"readme.1st", "はじめに"}}), With(kTwoDiscData, {{"readme.1st", "はじめに"}}), true, {}, 0},
      {"CopyToWinDirMissing", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\nCopyToWinDir = \"game.ini\" ;\n",
       With(kTwoDiscGame, {{"game.ini", "[game]"}}), kTwoDiscData, true,
       {{12, "error", "CopyToWinDir のファイル「game.ini」がデータディスクにありません"}}, 2},
      {"MenuItemWithOneValue", std::string(kBase) + "MenuItem = \"Play\" ;\nPlay = \"game.exe\" ;\n", kGameFiles, {},
       false, {{8, "error", "メニュー項目「Play」には、インストール先からの対象のパスと説明の 2 つの値が要りますが、1 個"}}, 2},
      {"MenuTargetNotInstalled",
       std::string(kBase) + "Full = \"manual.txt\" ;\nInstType = \"Lite\" ;\nLite = \"game.exe\" \"uninst.exe\" ;\n"
                            "InstTypeDesc = \"a\" \"b\" ;\nMenuItem = \"Manual\" ;\nManual = \"manual.txt\" \"説明書\" ;\n",
       With(kGameFiles, {{"manual.txt", "x"}}), {}, false,
       {{12, "error", "メニュー項目「Manual」の対象「manual.txt」をインストールタイプ「Lite」はインストールしません"}}, 2},
      {"UninstallerNotInstalled",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"game.exe\" ;\nUninstaller = \"uninst.exe\" ;\n",
       kGameFiles, {}, false, {{6, "error", "Uninstaller の「uninst.exe」をインストールタイプ「Full」はインストールしません"}},
       2},
      {"ImageMissing", std::string(kBase) + "Image = \"title.bmp\" ;\n", kGameFiles, {}, false,
       {{7, "warning", "Image のファイル「title.bmp」がゲームディスクにありません"}}, 1},
      {"ImageNotBitmap", std::string(kBase) + "Image = \"title.bmp\" ;\n", With(kGameFiles, {{"title.bmp", "GIF89a"}}),
       {}, false, {{7, "warning", "Image のファイル「title.bmp」はビットマップ（.bmp）として読めません"}}, 1},
      {"ImageBitmap", std::string(kBase) + "Image = \"title.bmp\" ;\n", With(kGameFiles, {{"title.bmp", kBitmap}}), {},
       false, {}, 0},
      {"LaunchIfInstNotProgram",
       "AppName = \"Game\" ;\nAppNameW = \"ゲーム\" ;\nVenderName = \"Maker\" ;\nInstType = \"Full\" ;\n"
       "Full = \"readme.txt\" \"game.exe\" \"uninst.exe\" ;\nUninstaller = \"uninst.exe\" ;\nLaunchIfInst = \"1\" ;\n",
       With(kGameFiles, {{"readme.txt", "x"}}), {}, false,
       {{7, "error", "最初のインストールタイプ「Full」の最初のファイル「readme.txt」で、.exe ではありません"}}, 2},
  };
  return cases;
}

std::string CaseFolder(const std::string &name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "instcheck\\" + name;
}

// Names are cp932 (as inst.inf gives them) and made through the wide functions, so that a disc folder
// has the same Japanese names on every code page.
std::wstring WideName(const std::string &cp932) {
  // A cp932 character takes one or two bytes and becomes one UTF-16 unit, so size()+1 units leave
  // room enough. For example, 表示 is four bytes and two units.
  std::wstring wide(cp932.size() + 1, L'\0');
  const int length = MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), &wide[0],
                                         static_cast<int>(wide.size()));
  // Trims the string to the count written. When the conversion fails, MultiByteToWideChar returns
  // 0 and the name comes back empty.
  wide.resize(static_cast<size_t>(length));
  return wide;
}

// Makes the disc folder, then writes each file under its wide name, first creating any subfolders
// the name holds. An empty list leaves an empty folder.
void PutFiles(const std::string &folder, const Files &files) {
  MakeFolders(folder);
  for (const auto &file : files) {
    const std::wstring path = WideName(folder + "\\" + file.first);
    // Walks each backslash after the folder part. For 表示\ソフト.txt it creates folder\表示 before the
    // file is written. A CreateDirectoryW call that fails because the folder already exists is
    // ignored.
    for (size_t slash = path.find(L'\\', folder.size() + 1); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
      CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    }
    WriteBytesW(path, file.second);
  }
}

// The case's folder with everything in it, Japanese names too.
void RemoveCase(const std::wstring &folder) {
  // Depth-first: each subfolder is emptied before it is removed, since RemoveDirectoryW fails on a
  // folder that is not empty. When the folder does not exist, the search finds nothing and the
  // removal fails quietly, so a first run needs no folder in place.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // The search also lists . and .., which would lead back into this folder or up to its
      // parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveCase(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}
// The narrow overload goes through WideName, so folders made with cp932 names are found whatever
// the system code page is.
void RemoveCase(const std::string &folder) { RemoveCase(WideName(folder)); }

// A finding line carries "(line): severity: " in the same form as the head built in the test. The
// summary line starts with instcheck: and is not counted.
bool IsFindingLine(const std::string &line) {
  return line.find("): error: ") != std::string::npos || line.find("): warning: ") != std::string::npos ||
         line.find("): note: ") != std::string::npos;
}

// The checker's output is cp932. Each line is turned into UTF-8 with Utf8FromCp932 so that failure
// messages show readable Japanese.
std::string Printed(const CheckerRun &run) {
  std::string text;
  for (const std::string &line : run.lines) text += Utf8FromCp932(line) + "\n";
  return text;
}

// Failures name the case, not its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Each instance gets one Case from Cases() through GetParam.
class InstCheckCase : public testing::TestWithParam<Case> {};

TEST_P(InstCheckCase, PrintsItsFindingsAndEndsWithTheirCode) {
  const Case &c = GetParam();
  const std::string folder = CaseFolder(c.name);
  // Leftovers from an earlier run are removed first, so no stale file on a disc can change the
  // findings.
  RemoveCase(folder);
  const std::string game = folder + "\\game";
  const std::string data = folder + "\\data";
  PutFiles(game, c.game);
  // inst.inf goes only on the game disc, after PutFiles has made that folder. It is written even
  // when a case lists no game files.
  WriteBytes(game + "\\inst.inf", c.inf);
  // The arguments are the game folder and then, when the case asks for it, the data folder.
  // RunChecker quotes each one.
  std::vector<std::string> args = {game};
  if (c.withData) {
    PutFiles(data, c.data);
    args.push_back(data);
  }

  const CheckerRun run = RunChecker(args);
  // startError carries GetLastError of the last failed start into the message. ASSERT stops the
  // case here, since nothing else can be judged without a run.
  ASSERT_TRUE(run.started) << "error " << run.startError;
  const std::string printed = Printed(run);
  EXPECT_EQ(run.exitCode, c.exitCode) << printed;
  const std::string infPath = game + "\\inst.inf";
  for (const Expected &e : c.expected) {
    const std::string head = infPath + "(" + std::to_string(e.line) + "): " + e.severity + ": ";
    bool found = false;
    for (const std::string &line : run.lines) {
      // Once found is true it stays true. The fragment may stand anywhere after the head, so a
      // case needs only a telling piece of the text.
      found = found || (line.compare(0, head.size(), head) == 0 && line.find(e.fragment) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected at line " << e.line << " (" << e.severity << "): " << Utf8FromCp932(e.fragment)
                       << "\nprinted:\n" << printed;
  }
  // The count catches findings that no Expected asks for. A case with an empty list passes only
  // when no finding line is printed.
  size_t findings = 0;
  for (const std::string &line : run.lines) findings += IsFindingLine(line) ? 1 : 0;
  EXPECT_EQ(findings, c.expected.size()) << printed;
  ASSERT_FALSE(run.lines.empty());
  // The last line must be the summary. The compare checks its first 10 characters, which are
  // exactly "instcheck:".
  EXPECT_EQ(run.lines.back().compare(0, 10, "instcheck:"), 0) << "the summary comes last:\n" << printed;
  // This is reached only when no ASSERT above has stopped the test. A failed case therefore leaves
  // its folder to be looked at, and the next run's RemoveCase clears it.
  RemoveCase(folder);
}

// Test names come from the case, for example
// Findings/InstCheckCase.PrintsItsFindingsAndEndsWithTheirCode/Clean.
INSTANTIATE_TEST_SUITE_P(Findings, InstCheckCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// One unknown key and one unquoted value cut off at a semicolon. The summary must count one error
// and one warning, and the exit code is 2 as for any run with an error.
TEST(InstCheckSummary, CountsErrorsAndWarnings) {
  const std::string folder = CaseFolder("Summary");
  RemoveTree(folder);
  PutFiles(folder, kGameFiles);
  WriteBytes(folder + "\\inst.inf", std::string(kBase) + "Colour = \"x\" ;\nAppName = abc;\n");
  const CheckerRun run = RunChecker({folder});
  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "instcheck: エラー 1 件、警告 1 件") << Printed(run);
  EXPECT_EQ(run.exitCode, 2u);
  RemoveTree(folder);
}

// With no arguments, the usage text goes to standard error rather than standard output, and the
// exit code is 2 as for an error.
TEST(InstCheckUsage, WithoutAFolderItSaysHowToCallIt) {
  const CheckerRun run = RunChecker({});
  ASSERT_TRUE(run.started) << "error " << run.startError;
  EXPECT_EQ(run.exitCode, 2u);
  EXPECT_NE(run.errors.find("使い方: instcheck"), std::string::npos) << Utf8FromCp932(run.errors);
}

// Both ways of asking for help must exit with 0 and put the usage on the first line of standard
// output. rfind(text, 0) == 0 tests that the line starts with text.
TEST(InstCheckUsage, HelpPrintsTheUsageAndSucceeds) {
  for (const char *ask : {"--help", "/?"}) {
    const CheckerRun run = RunChecker({ask});
    ASSERT_TRUE(run.started) << "error " << run.startError;
    EXPECT_EQ(run.exitCode, 0u) << ask;
    ASSERT_FALSE(run.lines.empty()) << ask;
    EXPECT_EQ(run.lines[0].rfind("使い方: instcheck [--utf8] ゲームディスクのフォルダ", 0), 0u) << ask << "\n" << Printed(run);
  }
}

// Redirected output is cp932 (every other test reads it so); --utf8 turns the same lines into UTF-8.
TEST(InstCheckUsage, Utf8WritesTheSameLinesInUtf8) {
  const std::string folder = CaseFolder("Utf8Output");
  RemoveCase(folder);
  PutFiles(folder, kGameFiles);
  // The unknown key 色 in cp932 gives one warning and nothing else, so each run prints two lines:
  // the finding and the summary.
  WriteBytes(folder + "\\inst.inf", std::string(kBase) + "色 = \"x\" ;\n");
  const CheckerRun cp932 = RunChecker({folder});
  const CheckerRun utf8 = RunChecker({"--utf8", folder});
  // The folder is removed before the asserts, so a failing ASSERT does not leave it behind.
  RemoveCase(folder);
  ASSERT_TRUE(cp932.started && utf8.started);
  // The exit code is 1 because there is one warning and no error.
  EXPECT_EQ(utf8.exitCode, 1u);
  ASSERT_EQ(cp932.lines.size(), 2u) << Printed(cp932);
  ASSERT_EQ(utf8.lines.size(), 2u);
  // The UTF-8 line equals the cp932 line after conversion, so only the encoding differs between
  // the two runs.
  EXPECT_EQ(utf8.lines[0], Utf8FromCp932(cp932.lines[0]));
  EXPECT_NE(utf8.lines[0].find(u8"キー「色」はインストーラーが読みません"), std::string::npos) << utf8.lines[0];
  EXPECT_EQ(utf8.lines[1], u8"instcheck: エラー 0 件、警告 1 件");
}

TEST(InstCheckUsage, AFolderWithoutInstInfIsAnError) {
  const std::string folder = CaseFolder("NoInf");
  RemoveTree(folder);
  MakeFolders(folder);
  const CheckerRun run = RunChecker({folder});
  ASSERT_TRUE(run.started) << "error " << run.startError;
  EXPECT_EQ(run.exitCode, 2u);
  ASSERT_EQ(run.lines.size(), 2u) << Printed(run);
  EXPECT_EQ(run.lines[0].rfind(folder + "\\inst.inf(1): error: inst.inf を読めません", 0), 0u) << Printed(run);
  RemoveTree(folder);
}

// A disc folder mistyped on the command line: said once, and the data disc is not judged from an empty
// folder (no "right value is 0", no files "on neither disc").
TEST(InstCheckUsage, AMissingDiscFolderIsSaidAlone) {
  // The folders dtaa and gmae are never created. Each run names one missing folder and its other
  // argument exists.
  const std::string folder = CaseFolder("MissingFolder");
  RemoveCase(folder);
  PutFiles(folder + "\\game", kTwoDiscGame);
  WriteBytes(folder + "\\game\\inst.inf", std::string(kTwoDiscs) + "DataDiscSize = \"2\" \"0\" ;\n");
  struct Run {
    std::vector<std::string> args;
    std::string line;
  };
  // In the first run the data folder is missing, and the error stands on the game disc's inf. In
  // the second run the game folder is missing, and the inf path is still built from that argument.
  const std::vector<Run> runs = {
      {{folder + "\\game", folder + "\\dtaa"},
       folder + "\\game\\inst.inf(1): error: データディスクのフォルダ「" + folder + "\\dtaa」がありません。"},
      {{folder + "\\gmae", folder + "\\game"}, folder + "\\gmae\\inst.inf(1): error: ゲームディスクのフォルダ「" + folder + "\\gmae」がありません"},
  };
  for (const Run &one : runs) {
    const CheckerRun run = RunChecker(one.args);
    ASSERT_TRUE(run.started) << "error " << run.startError;
    EXPECT_EQ(run.exitCode, 2u) << Printed(run);
    // Exactly two lines: the one error and the summary. No finding about the data disc's contents,
    // sizes or entries may join them.
    ASSERT_EQ(run.lines.size(), 2u) << Printed(run);
    EXPECT_EQ(run.lines[0].rfind(one.line, 0), 0u) << Printed(run);
    EXPECT_EQ(run.lines[1], "instcheck: エラー 1 件、警告 0 件") << Printed(run);
  }
  RemoveCase(folder);
}

// The bundled sample set is what publishers copy: it must pass as it is, two discs and the add-on.
TEST(InstCheckSample, TheSampleDiscSetHasNoFinding) {
  // SAMPLE_DISCS is a host path of the build. HostPath turns it into the Z: form that the checker
  // can open.
  const std::string discs = HostPath(SAMPLE_DISCS);
  struct Set {
    std::vector<std::string> args;
  };
  // Two runs: disc1 with disc2 as its data disc, and addon alone as a single game disc.
  const std::vector<Set> sets = {{{discs + "\\disc1", discs + "\\disc2"}}, {{discs + "\\addon"}}};
  for (const Set &set : sets) {
    // Checked first so that a sample set that has not been built fails with a plain reason instead
    // of checker findings.
    ASSERT_TRUE(IsFolder(set.args[0])) << set.args[0] << ": build the sample discs first";
    const CheckerRun run = RunChecker(set.args);
    ASSERT_TRUE(run.started) << "error " << run.startError;
    const std::string printed = Printed(run);
    EXPECT_EQ(run.exitCode, 0u) << set.args[0] << "\n" << printed;
    // This loop allows notes, but the final line must still be the summary that reports no problem
    // at all.
    for (const std::string &line : run.lines) {
      EXPECT_EQ(line.find("): error: "), std::string::npos) << printed;
      EXPECT_EQ(line.find("): warning: "), std::string::npos) << printed;
    }
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "instcheck: 問題は見つかりませんでした") << printed;
  }
}

}  // namespace
