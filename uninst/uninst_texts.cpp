/*
 * Builds every caption and message the uninstaller shows, joining fixed wording with a product
 * name or a path passed through PathInText. ClosingText writes the final report from a
 * ClosingFacts. It opens with one sentence picked by cancelled, then held, then success, and adds
 * a section for each non-empty list. appendList caps each list at kListedLines entries plus a
 * count of the rest.
 */
#include "uninst/uninst_texts.h"

#include "framework/ui_text.h"

const char kConfirmCaption[] = "確認";
const char kErrorCaption[] = "エラー";
const char kRetryCaption[] = "削除エラー";
const char kDoneCaption[] = "アンインストール完了";
// Same wording as kDoneCaption; only the caller's choice of constant tells the two cases apart.
const char kLeftCaption[] = "アンインストール完了";
const char kCancelledCaption[] = "アンインストール中止";
const char kUnfinishedInstallCaption[] = "アンインストールできません";

namespace {

// At most this many lines of a list, then a count of the rest, so that the box fits the screen.
const size_t kListedLines = 10;

void appendList(std::string &text, const std::vector<std::string> &lines) {
  // Files, folders and keys, as the system names them.
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) text += "\n" + PathInText(lines[i]);
  // With 13 lines, the first 10 are listed, then one line reading "…ほか3件".
  if (lines.size() > kListedLines) text += "\n…ほか" + std::to_string(lines.size() - kListedLines) + "件";
}

// The leading newline puts the quoted name on its own line under the sentence it follows.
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

std::string IncompleteText(const std::string &infPath) {
  return "アンインストール情報が途中で切れているか、壊れています。安全のため、何も削除しませんでした。" +
         fileName(infPath);
}

std::string AlreadyRunningText() {
  return "このフォルダのアンインストールは既に実行中です。終わるまでお待ちください。";
}

std::string UnfinishedInstallText() {
  return "前回のインストールが完了しないまま終了しています。ゲームのディスクからインストーラー（inst.exe）を"
         "もう一度起動すると、コンピューターがインストール前の状態に戻ります。その後でアンインストールしてください。";
}

std::string ClosingText(const ClosingFacts &facts) {
  // Both a cancel and a hold count as stopped; when both are set, the cancel sentence wins.
  const bool stopped = facts.cancelled || facts.held;
  std::string text;
  if (facts.cancelled)
    text = "アンインストールを中止しました。「" + facts.appNameW + "」はまだコンピューターに残っています。";
  else if (facts.held)
    text = "「" + facts.appNameW + "」の一部を削除できませんでした。";
  else
    text = "「" + facts.appNameW + "」をコンピューターから削除しました。";
  // Only a stopped run keeps the record and the uninstaller, so the hint to run it again applies
  // just then.
  if (stopped) {
    text += "\n\nアンインストールの情報とアンインストーラーは残してあります。ゲームを終了してから、"
            "もう一度アンインストールすると残りを削除できます。";
  }
  if (!facts.remainingFolder.empty()) {
    // After a stop, the folder still holds game files; after a full run, it holds only what was
    // not removed, such as save data.
    text += stopped ? "\n\nゲームのファイルが次のフォルダに残っています。\n"
                    : "\n\n削除されなかったファイルが次のフォルダに残っています（セーブデータなど）。"
                      "不要な場合は手動で削除してください。\n";
    text += PathInText(facts.remainingFolder);
  }
  if (!facts.left.empty()) {
    text += "\n\n次の項目は削除できませんでした：";
    appendList(text, facts.left);
  }
  if (!facts.notDone.empty()) {
    text += "\n\n次の項目は削除していません：";
    appendList(text, facts.notDone);
  }
  if (!facts.links.empty()) {
    text += "\n\n次のリンクはインストールで作られたものではないため、リンク先とともに残しました：";
    appendList(text, facts.links);
  }
  if (!facts.uncounted.empty()) {
    text += "\n\n次のファイルはWindowsに元からあったものかもしれないため、残しました：";
    appendList(text, facts.uncounted);
  }
  if (!facts.notOurs.empty()) {
    // An empty registeredElsewhere picks the heading saying no registration was found; otherwise
    // the heading names that folder.
    text += facts.registeredElsewhere.empty()
                ? "\n\nこの製品の登録が見つからないため、次の項目は削除していません："
                : "\n\nこの製品は別のフォルダ（" + PathInText(facts.registeredElsewhere) +
                      "）に登録されているため、次の項目は削除していません：";
    appendList(text, facts.notOurs);
  }
  if (!facts.skipped.empty()) {
    text += "\n\nアンインストール情報の次の値は、インストールで作られたものとして正しくないため無視しました：";
    appendList(text, facts.skipped);
  }
  // Sections always follow this fixed order, each set off by a blank line.
  return text;
}
