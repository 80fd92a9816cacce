#include "app/unattended_answers.h"

#include <cstring>

#include "config/setup_log.h"

namespace {
// The questions answered yes, by caption and the start of the text: the two folder questions of the
// destination check and the read-only file in the way. Any other question, "確認" ones included, ends the
// run. The start-up's own questions are answered by the unattended run itself.
struct AnsweredYes {
  const char *caption;
  const char *textStart;
};
const AnsweredYes kAnsweredYes[] = {
    {"確認", "指定されたフォルダ"},
    {"読み取り専用ファイルが存在します", ""},
};

bool IsAnsweredYes(const char *caption, const std::string &text) {
  if (caption == nullptr) return false;
  for (const AnsweredYes &each : kAnsweredYes)
    if (std::strcmp(caption, each.caption) == 0 && text.compare(0, std::strlen(each.textStart), each.textStart) == 0)
      return true;
  return false;
}
}  // namespace

std::string OneLine(const std::string &text) {
  std::string line;
  for (char c : text) line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  return line;
}

void LogQuestion(const char *caption, const std::string &text, const char *answer) {
  if (answer == nullptr) {
    setupLog.print("メッセージ「%s」: %s\n", caption, OneLine(text).c_str());
  } else {
    setupLog.print("質問「%s」: %s → 回答: %s\n", caption, OneLine(text).c_str(), answer);
  }
}

int WINAPI UnattendedAnswer(HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  const char *shownCaption = caption != nullptr ? caption : "";
  const std::string shownText = text != nullptr ? text : "";
  int answer = IDOK;
  const char *said = nullptr;
  switch (flags & MB_TYPEMASK) {
    case MB_OK:
      break;
    case MB_YESNO:
      answer = IsAnsweredYes(caption, shownText) ? IDYES : IDNO;
      said = answer == IDYES ? "はい" : "いいえ";
      break;
    case MB_ABORTRETRYIGNORE:
      answer = IDABORT;
      said = "中止";
      break;
    default:  // OK/Cancel, Retry/Cancel, Yes/No/Cancel: retrying alone would wait for ever
      answer = IDCANCEL;
      said = "キャンセル";
      break;
  }
  LogQuestion(shownCaption, shownText, said);
  return answer;
}
