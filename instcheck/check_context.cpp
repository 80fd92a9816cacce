/*
 * Implements the helpers shared by the checks: reading a key's values from the store, building and
 * testing paths on the disc folders, comparing entries, splitting and repairing inst.inf's bytes,
 * and quoting texts for findings. Paths and entries are walked with NextDiscChar, so a two-byte
 * character is never split while looking for a backslash, a letter or a refused character.
 * Repaired produces the bytes that the later reading works on, and Quoted and Number build the
 * texts of findings.
 */
#include "instcheck/check_context.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "framework/disc_files.h"

CheckContext::CheckContext(const InfCtrl &store, const InfRecord &lines, const std::string &game,
                           const std::string &data, Findings &out)
    : inf(store), record(lines), gameDisc(game), dataDisc(data), findings(out) {
  // The reference members are bound first in the initialiser list, so values can already read the
  // store here.
  typeNames = values("InstType");
}

std::vector<std::string> CheckContext::values(const std::string &key) const {
  std::vector<std::string> list;
  const int count = inf.count(key.c_str());
  for (int i = 0; i < count; ++i) list.push_back(inf.get(key.c_str(), i));
  return list;
}

std::string CheckContext::onDisc(const std::string &folder, const std::string &name) {
  const std::string path = JoinOnDisc(folder, name);
  // MAX_PATH is 260, so the longest path kept is 259 bytes; a longer one turns into an empty
  // string, and isOnDisc then answers false.
  return path.size() < MAX_PATH ? path : std::string();
}

bool CheckContext::isOnDisc(const std::string &folder, const std::string &name) {
  if (folder.empty()) return false;
  const std::string path = onDisc(folder, name);
  if (path.empty()) return false;
  const DWORD attributes = GetDiscFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string JoinOnDisc(const std::string &folder, const std::string &name) {
  std::string file = name;
  for (char &c : file) c = c == kNumberSign ? '#' : c;
  if (folder.empty()) return file;
  const char *last = folder.c_str();
  // last ends on the first byte of the folder's final character. For "D:\\" the result is
  // "D:\\name", and for "D:\\game" it is "D:\\game\\name". A second byte that equals '\\' is never
  // taken for a separator.
  for (const char *p = folder.c_str(); *p != '\0'; p = NextDiscChar(p)) last = p;
  return *last == '\\' ? folder + file : folder + "\\" + file;
}

bool HasRefusedCharacter(const std::string &text) {
  for (const char *p = text.c_str(); *p != '\0'; p = NextDiscChar(p)) {
    if (std::strchr("/:*?\"<>|", *p) != nullptr) return true;
  }
  return false;
}

namespace {
// The comparable form of an entry: letters folded, '/' as '\\', no trailing backslash.
std::string EntryKey(const std::string &entry) {
  std::string key;
  for (const char *p = entry.c_str(); *p != '\0';) {
    const char *next = NextDiscChar(p);
    // Only a one-byte character is folded or mapped; a two-byte character is copied unchanged so
    // its second byte is not altered.
    if (next - p == 1) {
      char c = *p;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      key += c == '/' ? '\\' : c;
    } else {
      key.append(p, next);
    }
    p = next;
  }
  // The last character, by characters, is a backslash only when DiscNameStart says the name is empty.
  if (!key.empty() && DiscNameStart(key) == key.size()) key.pop_back();
  return key;
}
}  // namespace

// For example "data/Foo.txt" and "DATA\\foo.TXT" both become "DATA\\FOO.TXT" and count as the same
// entry.
bool SameEntry(const std::string &a, const std::string &b) { return EntryKey(a) == EntryKey(b); }

bool EntryHasExtension(const std::string &entry, const char *ext) {
  // Only the name after the last separator is compared, so "bin.exe\\readme" does not end in
  // ".exe", while "bin\\Game.EXE" does.
  const std::string name = EntryKey(entry.substr(DiscNameStart(entry)));
  const std::string wanted = EntryKey(ext);
  return name.size() >= wanted.size() && name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0;
}

std::vector<std::string> FileLines(const std::string &fileBytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = fileBytes.find('\n', start);
    // Each LF ends a line and CRs stay in the text: "a\nb\n" gives "a", "b" and a final "", and
    // empty input gives one empty line.
    lines.push_back(fileBytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::string Repaired(const std::string &fileBytes, const Repairs &repairs) {
  std::string text;
  int line = 1;
  // The loop runs one step past the last byte so that a line starting after a final LF can still
  // get its semicolon.
  for (size_t at = 0; at <= fileBytes.size(); ++at) {
    if ((at == 0 || fileBytes[at - 1] == '\n') && repairs.semicolonBefore.count(line) > 0) text += ';';
    if (at == fileBytes.size()) break;
    const auto replaced = repairs.replaced.find(at);
    // A replaced byte is written in place of the original, so offsets in replaced refer to the
    // bytes as they are on disc.
    text += replaced != repairs.replaced.end() ? replaced->second : fileBytes[at];
    if (repairs.lineFeedAfter.count(at) > 0) text += '\n';
    // Lines are counted from the original LF bytes, which keeps the line numbers of
    // semicolonBefore tied to the file as read.
    if (fileBytes[at] == '\n') ++line;
  }
  return text;
}

std::string Quoted(const std::string &text) {
  // Bytes that are no displayable cp932 character (a line break read from disc.id, half a character)
  // are shown as escapes, so that a finding stays one line and the console shows the rest as written.
  const size_t kLongest = 80;
  std::string shown;
  size_t at = 0;
  while (at < text.size()) {
    // The limit is checked before each character, so the shown text may run a few bytes past 80
    // before the ellipsis.
    if (shown.size() >= kLongest) {
      shown += "…";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    // A lead byte followed by a valid second byte is kept as one character; for example 0x82 0xA0
    // is copied as-is.
    if (lead && ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC))) {
      shown.append(text, at, 2);
      at += 2;
      continue;
    }
    if (c == static_cast<unsigned char>(kNumberSign)) {
      shown += '#';
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (lead || c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
    ++at;
  }
  return "「" + shown + "」";
}

std::string Number(long long value) { return std::to_string(value); }
