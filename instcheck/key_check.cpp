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

// A value that is a key name read as a value: the statement before it has no semicolon. A fixed key
// name never is a value; a type's or item's name is one only under InstType and MenuItem, and read
// elsewhere it counts only when values follow it in the same statement (its own values), so that a
// description that happens to repeat an item's name is no finding.
void FindSwallowedKeys(CheckContext &context, const std::vector<std::string> &names) {
  for (const auto &entry : context.record.values) {
    const std::string &key = entry.first;
    const bool listsNames = key == "InstType" || key == "MenuItem";
    for (size_t i = 0; i < entry.second.size(); ++i) {
      const std::string &value = context.inf.get(key.c_str(), static_cast<int>(i));
      const bool fixed = Contains(FixedKeys(), value);
      const bool named = !listsNames && !entry.second[i].lastInStatement && Contains(names, value);
      if (!fixed && !named) continue;
      if (!context.swallowed.insert(std::make_pair(key, value)).second) continue;
      context.findings.error(entry.second[i].line,
                             "キー" + Quoted(value) + "が" + Quoted(key) +
                                 "の値として読まれます。その前の文の終わりにセミコロン「;」がありません");
    }
  }
}

bool HasSwallowed(const CheckContext &context, const std::string &key) {
  for (const auto &pair : context.swallowed) {
    if (pair.first == key) return true;
  }
  return false;
}
}  // namespace

void CheckKeys(CheckContext &context) {
  std::vector<std::string> names = context.typeNames;
  for (const std::string &item : context.values("MenuItem")) names.push_back(item);
  FindSwallowedKeys(context, names);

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
