#include "config/inf_ctrl.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/disc_files.h"

namespace {

const size_t kMaxToken = 1023;  // longest key or value that a file can give

// Bytes that end the token being read (SPACE too, outside double quotes; it is turned into a TAB first).
bool isSeparator(unsigned char c) {
  switch (c) {
    case '\t': case '\n': case '\r': case '"': case ',': case '=': case '{': case '}': case '\0':
      return true;
    default:
      return false;
  }
}

// First byte of a cp932 two-byte character; the byte after it belongs to the token whatever its value.
bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes that cp932 uses only after a first byte, or not at all; read as they are, but worth telling.
bool isValidSecondByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool isValidSingleByte(unsigned char c) { return c != 0x80 && c != 0xA0 && c < 0xFD; }

// Splits the text of an inf file into statements of a key and its values.
class InfParser {
 public:
  using Sink = std::multimap<std::string, std::string, ByteOrder>;
  InfParser(Sink &target, InfObserver *watcher) : entries(target), observer(watcher) {}
  virtual ~InfParser() = default;

  void feed(const unsigned char *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      take(bytes[i]);
      if (bytes[i] == '\n') ++line;
    }
  }
  // A token that no separator has ended is dropped at the end of the file, as if never read; only the
  // observer hears of it, and of a statement left without its semicolon.
  void finish() {
    if (observer == nullptr) return;
    if (!token.empty()) observer->lost(current(), INF_LOST_AT_END);
    if (!expectingKey) observer->unterminated(keyLine, key);
  }

 private:
  void take(unsigned char c) {
    if (!secondPending) {
      if (c == ';') {  // ends the statement everywhere: inside quotes and inside a comment too
        if (observer != nullptr && !token.empty()) observer->lost(current(), INF_LOST_AT_SEMICOLON);
        token.clear();
        tokenLength = 0;
        inComment = false;
        expectingKey = true;
        return;
      }
      if (c == '#') {  // the token goes on; the LF or semicolon that ends the comment decides its fate
        inComment = true;
        return;
      }
      if (c == '\n') inComment = false;
      if (c == '"') quoted = !quoted;  // flips inside a comment as well
      if (c == ' ' && !quoted) c = '\t';
    }
    if (inComment) return;
    if (secondPending) {
      append(c);
      secondPending = false;
      if (observer != nullptr && !isValidSecondByte(c)) {
        observer->invalidBytes(line, std::string{static_cast<char>(leadByte), static_cast<char>(c)});
      }
      return;
    }
    if (isLeadByte(c)) {
      append(c);
      secondPending = true;
      leadByte = c;
      return;
    }
    if (isSeparator(c)) {
      endToken();
      return;
    }
    if (observer != nullptr && !isValidSingleByte(c)) {
      observer->invalidBytes(line, std::string(1, static_cast<char>(c)));
    }
    append(c);
  }

  void append(unsigned char c) {
    if (tokenLength++ == 0) tokenLine = line;
    if (token.size() < kMaxToken) token.push_back(static_cast<char>(c));
  }

  // The token being read as the observer sees it.
  InfToken current() const {
    InfToken seen;
    seen.line = tokenLine;
    seen.isKey = expectingKey;
    seen.key = expectingKey ? token : key;
    seen.text = token;
    return seen;
  }

  void endToken() {
    if (token.empty()) return;
    if (observer != nullptr) {
      const InfToken seen = current();
      if (tokenLength > token.size()) observer->cut(seen, tokenLength);
      observer->stored(seen);
    }
    if (expectingKey) {
      key = token;
      keyLine = tokenLine;
      expectingKey = false;
    } else {
      entries.emplace(key, token);  // placed after the values already held under key
    }
    token.clear();
    tokenLength = 0;
  }

  Sink &entries;
  std::string token;
  std::string key;
  bool quoted = false;  // carried across statements and lines
  bool inComment = false;
  bool expectingKey = true;
  bool secondPending = false;
  // For the observer only: where the reading stands, and what the reader does not keep.
  InfObserver *observer;
  int line = 1;
  int tokenLine = 1;
  int keyLine = 1;
  size_t tokenLength = 0;  // bytes read into the token, also those beyond the kept 1023
  unsigned char leadByte = 0;
};

// Plain decimal conversion that saturates instead of overflowing.
int toInt(const std::string &text) {
  const char *p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

// Opens a new, empty file for writing in text mode (every LF is stored as CR LF) beside path: the same name
// with its first character turned into '~' (or '_', '$', '!' when that file exists), so that it fits
// wherever path fits and never takes the place of another file. Null when no such file can be made.
FILE *createSideFile(const char *path, std::string &side) {
  const std::string original = path;
  size_t name = 0;
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(original[i]);
    if (isLeadByte(c) && i + 1 < original.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') name = i + 1;
  }
  if (name >= original.size()) return nullptr;
  const size_t width = isLeadByte(static_cast<unsigned char>(original[name])) && name + 1 < original.size() ? 2 : 1;
  for (char mark : {'~', '_', '$', '!'}) {
    side = original;
    side.replace(name, width, std::string(width, mark));
    if (side == original) continue;
    HANDLE handle = CreateFileA(side.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_TEXT | _O_WRONLY);
    if (descriptor == -1) {
      CloseHandle(handle);
      DeleteFileA(side.c_str());
      return nullptr;
    }
    FILE *file = _fdopen(descriptor, "w");
    if (file == nullptr) {
      _close(descriptor);
      DeleteFileA(side.c_str());
    }
    return file;
  }
  return nullptr;
}

const std::string &sharedEmpty() {
  static const std::string empty;
  return empty;
}

}  // namespace

bool InfCtrl::open(const char *filePath, int openMode) { return open(filePath, openMode, nullptr); }

bool InfCtrl::open(const char *filePath, int openMode, InfObserver *observer) {
  return openFile(filePath, openMode, observer, false);
}

bool InfCtrl::openFromDisc(const char *filePath, InfObserver *observer) {
  return openFile(filePath, MODE_READ, observer, true);
}

bool InfCtrl::openFile(const char *filePath, int openMode, InfObserver *observer, bool onDisc) {
  mode = openMode;
  const size_t length = filePath != nullptr ? std::strlen(filePath) : 0;
  if (length >= sizeof path) {
    // A cut path would name another file, and a later save would write there.
    path[0] = '\0';
    return false;
  }
  std::memcpy(path, filePath != nullptr ? filePath : "", length + 1);

  if (mode != MODE_READ && mode != MODE_UPDATE) {
    isOpen = true;
    return true;
  }
  // Text mode: CR LF arrives as LF, and a byte 0x1A ends the file.
  FILE *file = onDisc ? OpenDiscStream(path, "r") : std::fopen(path, "r");
  if (file == nullptr) return false;
  InfParser parser(entries, observer);
  unsigned char buffer[16384];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) parser.feed(buffer, got);
  parser.finish();
  std::fclose(file);  // a read error counts as the end of the file
  isOpen = true;
  return true;
}

bool InfCtrl::close(bool save) {
  if (!isOpen || path[0] == '\0') return false;
  if ((mode != MODE_WRITE && mode != MODE_UPDATE) || !save) {
    isOpen = false;
    return true;
  }
  // The text goes into a new file beside the old one and replaces it only when it is complete, so that a
  // failed save (a full device) leaves the earlier file as it was.
  std::string side;
  FILE *file = createSideFile(path, side);
  if (file == nullptr) return false;
  // A full or failing device must not pass for a saved file: every write counts, and so does the flush
  // that fclose does of whatever is still buffered.
  bool written = true;
  auto put = [&](int result) { written = written && result >= 0; };
  if (!comment.empty()) put(std::fprintf(file, "#%s\n", comment.c_str()));
  const std::string *previousKey = nullptr;
  for (const auto &entry : entries) {
    // A statement without a key cannot be read back, and its values would spoil the statement after it.
    if (entry.first.empty()) continue;
    if (previousKey == nullptr || *previousKey != entry.first) {
      if (previousKey != nullptr) put(std::fputs(";\n", file));
      put(std::fprintf(file, "%s =\n\t\"%s\"", entry.first.c_str(), entry.second.c_str()));
      previousKey = &entry.first;
    } else {
      put(std::fprintf(file, ",\n\t\"%s\"", entry.second.c_str()));
    }
  }
  if (previousKey != nullptr) put(std::fputs(";", file));
  put(std::ferror(file) ? -1 : 0);
  put(std::fclose(file) == 0 ? 0 : -1);
  if (!written || !MoveFileExA(side.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(side.c_str());
    return false;  // stays open, so that a later save can try again
  }
  isOpen = false;
  return true;
}

int InfCtrl::count(const char *key) const {
  const auto range = entries.equal_range(key != nullptr ? key : "");
  int n = 0;
  for (auto it = range.first; it != range.second; ++it) ++n;
  return n;
}

const std::string &InfCtrl::get(const char *key, int index) const {
  const std::string wanted = key != nullptr ? key : "";
  Entries::const_iterator it;
  int at = 0;
  if (cursor.valid && index >= cursor.index && cursor.key == wanted) {
    it = cursor.at;
    at = cursor.index;
  } else {
    it = entries.lower_bound(wanted);
    if (it == entries.end() || it->first != wanted) return sharedEmpty();
  }
  for (; at < index; ++at) {
    ++it;
    if (it == entries.end() || it->first != wanted) return sharedEmpty();
  }
  cursor.valid = true;
  cursor.key = wanted;
  cursor.index = at;
  cursor.at = it;
  return it->second;
}

bool InfCtrl::getString(const char *key, int index, std::string &out) const {
  out = get(key, index);
  return !out.empty();
}

bool InfCtrl::getInt(const char *key, int index, int &out) const {
  const std::string &value = get(key, index);
  out = toInt(value);
  return !value.empty();
}

bool InfCtrl::storable(const std::string &value) {
  if (value.empty() || value.size() > kMaxToken) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == 0x1A) return false;  // ends the file for the text-mode reader, wherever it stands
    if (isLeadByte(c)) {
      // Without a second byte, the closing quote would become it.
      if (++i == value.size() || value[i] == '\0' || value[i] == 0x1A) return false;
      continue;
    }
    if (isSeparator(c) || c == '#' || c == ';') return false;
  }
  return true;
}

bool InfCtrl::add(const char *key, const std::string &value) {
  if (mode != MODE_WRITE && mode != MODE_UPDATE) return false;
  entries.emplace(key != nullptr ? key : "", value);
  return true;
}
