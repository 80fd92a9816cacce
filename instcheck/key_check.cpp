// The keys of inst.inf: statements run together for want of a semicolon, keys the installer does not
// know, keys given more values than it reads, and keys it needs.
#include <set>

#include "instcheck/check_context.h"
#include "instcheck/known_keys.h"

namespace {
bool Contains(const std::vector<std::string> &list, const std::string &text) {
  for (const std::string &item : list) {
    if (item == text) return true;
  }
  return false;
}

// Whether line starts with token written as a key: blanks, the token (quoted or not), blanks and '='.
bool StartsAsKey(const std::string &line, const std::string &token) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  const bool quoted = line[at] == '"';
  if (quoted) ++at;
  if (line.compare(at, token.size(), token) != 0) return false;
  at += token.size();
  if (quoted && at < line.size() && line[at] == '"') ++at;
  at = line.find_first_not_of(" \t", at);
  return at != std::string::npos && line[at] == '=';
}

bool HasSwallowed(const CheckContext &context, const std::string &key) {
  for (const auto &pair : context.swallowed) {
    if (pair.first == key) return true;
  }
  return false;
}
}  // namespace

// A value that starts its line as a key does ("Key ="), or that is a fixed key name, is a key read as
// a value: the statement before it has no semicolon. A value that merely equals a name (a description
// repeating its type's name) is none.
void FindSwallowedKeys(CheckContext &context, const std::vector<std::string> &lines, Repairs &repairs) {
  struct Told {
    int line;
    std::string text;
  };
  std::vector<Told> told;
  for (const auto &entry : context.record.values) {
    const std::string &key = entry.first;
    for (size_t i = 0; i < entry.second.size(); ++i) {
      const InfRecord::Value &at = entry.second[i];
      const std::string &value = context.inf.get(key.c_str(), static_cast<int>(i));
      const bool startsLine = at.firstOnLine && at.line >= 1 && static_cast<size_t>(at.line) <= lines.size() &&
                              StartsAsKey(lines[static_cast<size_t>(at.line) - 1], value);
      if (!startsLine && !Contains(FixedKeys(), value)) continue;
      if (startsLine) repairs.semicolonBefore.insert(at.line);
      if (!startsLine) context.swallowed.insert(std::make_pair(key, value));
      told.push_back({at.previousLine, Quoted(key) + "の文の終わりにセミコロン「;」がありません。" + Number(at.line) + " 行目のキー" +
                                           Quoted(value) + "が" + Quoted(key) + "の値として読まれます" +
                                           (startsLine ? "（以下の検査はセミコロンを補って読んだ内容で行います）"
                                                       : "")});
    }
  }
  for (const Told &one : told) context.findings.error(one.line, one.text);
}

void CheckKeys(CheckContext &context) {
  std::vector<std::string> names = context.typeNames;
  for (const std::string &item : context.values("MenuItem")) names.push_back(item);

  std::vector<std::string> known = FixedKeys();
  known.insert(known.end(), names.begin(), names.end());
  std::set<std::string> told;
  for (const auto &entry : context.record.keys) {
    const std::string &key = entry.first;
    if (Contains(known, key) || !told.insert(key).second) continue;
    const std::string resembling = ResemblingKey(key, known);
    std::string text = "キー" + Quoted(key) + "はインストーラーが読みません";
    if (!resembling.empty()) {
      text += "。" + Quoted(resembling) + "の誤りではありませんか";
      if (DiffersOnlyInCase(resembling, key)) {
        text += "（キーは大文字と小文字を区別します）";
      }
    }
    context.findings.warning(entry.second, text);
  }

  for (const std::string &key : FixedKeys()) {
    const int count = context.inf.count(key.c_str());
    if (!IsSingleValueKey(key) || count < 2 || HasSwallowed(context, key)) continue;
    context.findings.warning(context.record.valueLine(key, 1), Quoted(key) + "の値は " + Number(count) +
                                                                   " 個ありますが、使われるのは最初の" +
                                                                   Quoted(context.inf.get(key.c_str(), 0)) +
                                                                   "だけです（空白を含む値は \"\" で囲みます）");
  }

  for (const std::string &key : RequiredKeys()) {
    if (context.inf.count(key.c_str()) == 0) context.findings.error(1, "必須のキー" + Quoted(key) + "がありません");
  }
}
