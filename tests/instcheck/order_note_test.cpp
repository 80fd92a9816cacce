// The checker's note on install types not listed in sorted order tells the same on code pages 932, 936
// and 1252: the dialog lists the types in the Japanese order on every system. The four names are listed
// in other orders by a Chinese system's collation and by an English one's.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/instcheck/checker_run.h"
#include "tests/support/responder.h"
#include "tests/support/test_files.h"

namespace {

// InstType on lines 4 to 7, in none of the lists' orders; the descriptions and sizes in the Japanese order.
const char kInf[] =
    "AppName = \"Game\" ;\n"
    "AppNameW = \"ゲーム\" ;\n"
    "VenderName = \"Maker\" ;\n"
    "InstType = \"標準インストール\"\n"
    "  \"フルインストール\"\n"
    "  \"上級インストール\"\n"
    "  \"最小インストール\" ;\n"
    "標準インストール = \"game.exe\" \"uninst.exe\" ;\n"
    "フルインストール = \"game.exe\" \"uninst.exe\" ;\n"
    "上級インストール = \"game.exe\" \"uninst.exe\" ;\n"
    "最小インストール = \"game.exe\" \"uninst.exe\" ;\n"
    "Uninstaller = \"uninst.exe\" ;\n"
    "InstTypeDesc = \"フルの説明\" \"最小の説明\" \"上級の説明\" \"標準の説明\" ;\n"
    "DataDiscSize = \"40\" \"10\" \"30\" \"20\" ;\n";

// By line, as the checker prints them: the line of the type's name, its place in the list, its values.
const struct {
  int line;
  const char *text;
} kNotes[] = {
    {4, "インストールタイプは名前順に表示されます。一覧の 4 番目「標準インストール」を選ぶと、説明は InstTypeDesc の 4 "
        "番目「標準の説明」、必要な容量に足す KB は DataDiscSize の 4 番目「20」です"},
    {5, "インストールタイプは名前順に表示されます。一覧の 1 番目「フルインストール」を選ぶと、説明は InstTypeDesc の 1 "
        "番目「フルの説明」、必要な容量に足す KB は DataDiscSize の 1 番目「40」です"},
    {6, "インストールタイプは名前順に表示されます。一覧の 3 番目「上級インストール」を選ぶと、説明は InstTypeDesc の 3 "
        "番目「上級の説明」、必要な容量に足す KB は DataDiscSize の 3 番目「30」です"},
    {7, "インストールタイプは名前順に表示されます。一覧の 2 番目「最小インストール」を選ぶと、説明は InstTypeDesc の 2 "
        "番目「最小の説明」、必要な容量に足す KB は DataDiscSize の 2 番目「10」です"},
};

TEST(InstCheckOrderNote, TellsTheJapaneseListsOrderOnEveryCodePage) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "instcheck_order";
  RemoveTree(folder);
  MakeFolders(folder);
  WriteBytes(folder + "\\game.exe", "MZ game");
  WriteBytes(folder + "\\uninst.exe", "MZ uninst");
  WriteBytes(folder + "\\inst.inf", kInf);

  const CheckerRun run = RunChecker({folder});
  RemoveTree(folder);
  ASSERT_TRUE(run.started) << "error " << run.startError;
  std::vector<std::string> notes;
  for (const std::string &line : run.lines) {
    if (line.find("): note: ") != std::string::npos) notes.push_back(line);
  }
  std::vector<std::string> expected;
  for (const auto &note : kNotes) {
    expected.push_back(folder + "\\inst.inf(" + std::to_string(note.line) + "): note: " + note.text);
  }
  std::string printed;
  for (const std::string &line : run.lines) printed += Utf8FromCp932(line) + "\n";
  EXPECT_EQ(notes, expected) << "code page " << GetACP() << ", printed:\n" << printed;
}

}  // namespace
