/*
 * Formats restore failures as message lines. Registry entries show their path; files show their
 * original, or a note that the installed file stayed.
 */
#include "app/restore_report.h"

#include "framework/ui_text.h"

namespace {
const size_t kNamed = 10;  // a message box taller than the screen shows no buttons
}  // namespace

std::string RestoreFailureList(const std::vector<RestoreFailure> &failures) {
  std::string text;
  for (size_t i = 0; i < failures.size() && i < kNamed; ++i) {
    const RestoreFailure &failure = failures[i];
    if (failure.registry) {
      text += "\n\n　レジストリ：\"" + PathInText(failure.path) + "\"";
      continue;
    }
    text += "\n\n　ファイル名：\"" + PathInText(failure.path) + "\"";
    if (!failure.original.empty()) {
      text += "\n　元のファイル：\"" + PathInText(failure.original) + "\"";
    } else {
      text += "\n　（インストールしたファイルを削除できませんでした）";
    }
  }
  // For example, with 13 failures the first ten are named and this line counts the other 3.
  if (failures.size() > kNamed) text += "\n\nほか" + std::to_string(failures.size() - kNamed) + "個のファイル";
  return text;
}
