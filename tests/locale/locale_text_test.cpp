// The text conversions on a system whose code page is 1252: a text is read as cp932, a path as the
// system reads it, and a path inside a text keeps its own reading.
#include <windows.h>

#include <string>

#include "framework/prompt.h"
#include "framework/ui_text.h"
#include "gtest/gtest.h"

namespace {

// "ほしまち" in cp932, and how code page 1252 reads those bytes.
const char kVenderBytes[] = "\x82\xd9\x82\xb5\x82\xdc\x82\xbf";
const wchar_t kVender1252[] = L"\x201a\x00d9\x201a\x00b5\x201a\x00dc\x201a\x00bf";

TEST(LocaleText, TextsAreCp932AndPathsTheSystems) {
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_TRUE(UseWideTexts());
  EXPECT_EQ(WideFromText(kVenderBytes), L"ほしまち");
  EXPECT_EQ(WideFromPath(kVenderBytes), kVender1252);
  EXPECT_EQ(TextFromWide(L"ほしまち"), kVenderBytes);
  EXPECT_EQ(PathFromWide(kVender1252), kVenderBytes);
}

TEST(LocaleText, APathInsideATextKeepsItsReading) {
  const std::string path = std::string("C:\\") + kVenderBytes + "\\";
  const std::string text = "フォルダ\"" + PathInText(path) + "\"は存在しません。";
  EXPECT_EQ(WideFromText(text), std::wstring(L"フォルダ\"C:\\") + kVender1252 + L"\\\"は存在しません。");
  // What the A functions (and a prompt routine) get: the bytes without marks.
  EXPECT_EQ(TextWithoutMarks(text), "フォルダ\"" + path + "\"は存在しません。");
  EXPECT_NE(text, TextWithoutMarks(text));
}

std::string g_recorded;
int WINAPI record(HWND, LPCSTR text, LPCSTR, UINT) {
  g_recorded = text;
  return IDOK;
}

TEST(LocaleText, APromptRoutineGetsTheBytesWithoutMarks) {
  PromptRoutine previous = SetPromptRoutine(&record);
  const std::string path = std::string("D:\\") + kVenderBytes;
  ShowPrompt(nullptr, ("ファイル名：\"" + PathInText(path) + "\"").c_str(), "確認", MB_OK);
  SetPromptRoutine(previous);
  EXPECT_EQ(g_recorded, "ファイル名：\"" + path + "\"");
}

}  // namespace
