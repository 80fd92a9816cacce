#include "uninst/uninst_texts.h"

#include "framework/ui_text.h"

const char kConfirmCaption[] = "確認";
const char kErrorCaption[] = "エラー";
const char kRetryCaption[] = "削除エラー";
const char kDoneCaption[] = "アンインストール完了";
const char kLeftCaption[] = "アンインストール完了";
const char kCancelledCaption[] = "アンインストール中止";

namespace {

// At most this many lines of a list, then a count of the rest, so that the box fits the screen.
const size_t kListedLines = 10;

void appendList(std::string &text, const std::vector<std::string> &lines) {
  // Files, folders and keys, as the system names them.
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) text += "\n" + PathInText(lines[i]);
  if (lines.size() > kListedLines) text += "\n…ほか" + std::to_string(lines.size() - kListedLines) + "件";
}

std::string fileName(const std::string &path) { return "\nファイル名：\"" + PathInText(path) + "\""; }

}  // namespace

std::string QuestionText(const std::string &appNameW) {
  return "「" + appNameW + "」をコンピューターから削除します。よろしいですか？";
}

std::string NoInfText(const std::string &infPath) {
  return "アンインストール情報が見つからないか、読み込めません。何も削除しませんでした。" + fileName(infPath);
}

std::string ProtectedText(const std::string &folder) {
  return "インストール先のフォルダ\"" + PathInText(folder) +
         "\"はシステムのフォルダです。安全のため、何も削除しませんでした。";
}

std::string StartFailedText(const std::string &program) {
  return "アンインストールを開始できませんでした。何も削除しませんでした。" + fileName(program);
}

std::string RetryText(const std::string &path) {
  return "ファイルを削除できません。ゲームを起動している場合は終了してから［再試行］を押してください。"
         "［キャンセル］を押すとアンインストールを中止します。" +
         fileName(path);
}

std::string ProgressCaption(const std::string &appNameW) { return appNameW + " のアンインストール"; }

std::string ClosingText(const std::string &appNameW, bool cancelled, const std::string &remainingFolder,
                        const std::vector<std::string> &left, const std::vector<std::string> &skipped,
                        const std::vector<std::string> &notDone) {
  std::string text = cancelled ? "アンインストールを中止しました。「" + appNameW + "」の一部が残っています。"
                               : "「" + appNameW + "」をコンピューターから削除しました。";
  if (!remainingFolder.empty()) {
    text += "\n\n削除されなかったファイルが次のフォルダに残っています（セーブデータなど）。"
            "不要な場合は手動で削除してください。\n" +
            PathInText(remainingFolder);
  }
  if (!left.empty()) {
    text += "\n\n次の項目は削除できませんでした：";
    appendList(text, left);
  }
  if (!notDone.empty()) {
    text += "\n\n次の項目は削除していません：";
    appendList(text, notDone);
  }
  if (!skipped.empty()) {
    text += "\n\nアンインストール情報の次の値は、インストールで作られたものとして正しくないため無視しました：";
    appendList(text, skipped);
  }
  return text;
}
