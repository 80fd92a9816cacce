/*
 * Records where each key and value of inst.inf stands, fed token by token in reading order. A key
 * opens an entry in keys and keyRead and breaks the link to the previous value. A value is
 * appended under its key and clears lastInStatement on the value before it. The lookups fall back
 * from a value's line to its key's, then to 1.
 */
#include "instcheck/inf_record.h"

void InfRecord::stored(const InfToken &token) {
  const int before = lastTokenLine;
  lastTokenLine = token.line;
  if (token.isKey) {
    keys.emplace_back(token.key, token.line);
    keyRead.push_back(false);
    hasPrevious = false;
    return;
  }
  if (!keyRead.empty()) keyRead.back() = true;
  if (hasPrevious) values[previousKey][previousIndex].lastInStatement = false;
  std::vector<Value> &list = values[token.key];
  Value at;
  at.line = token.line;
  at.firstOnLine = token.line != before;
  at.previousLine = before;
  list.push_back(at);
  previousKey = token.key;
  previousIndex = list.size() - 1;
  hasPrevious = true;
}

void InfRecord::lost(const InfToken &token, InfLoss why) {
  // A lost value still marks its statement as having one, so it is not told again as an empty
  // statement.
  if (!token.isKey && !keyRead.empty()) keyRead.back() = true;
  Lost entry;
  entry.token = token;
  entry.why = why;
  losses.push_back(entry);
}

void InfRecord::cut(const InfToken &token, size_t length) {
  Cut entry;
  entry.token = token;
  entry.length = length;
  cuts.push_back(entry);
}

void InfRecord::invalidBytes(int line, const std::string &bytes) {
  Invalid entry;
  entry.line = line;
  entry.bytes = bytes;
  invalid.push_back(entry);
}

void InfRecord::unterminated(int line, const std::string &key) {
  unterminatedLine = line;
  unterminatedKey = key;
}

int InfRecord::keyLine(const std::string &key) const {
  for (const auto &entry : keys) {
    if (entry.first == key) return entry.second;
  }
  return 1;
}

const InfRecord::Value *InfRecord::value(const std::string &key, int index) const {
  auto found = values.find(key);
  if (found == values.end() || index < 0 || static_cast<size_t>(index) >= found->second.size()) return nullptr;
  return &found->second[static_cast<size_t>(index)];
}

int InfRecord::valueLine(const std::string &key, int index) const {
  const Value *at = value(key, index);
  return at != nullptr ? at->line : keyLine(key);
}
