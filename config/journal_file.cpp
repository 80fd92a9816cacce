/*
 * Keeps the installer's journal as a text file of records, one per CRLF-ended line with fields
 * split by tabs and escaped as %XX. rewrite starts a file anew through a ".new" file beside it and
 * leaves it open for appending; append adds records to that open handle and flushes them to the
 * disk before returning. read is static and opens the file on its own, so it works whether or not
 * a JournalFile holds it. JournalShowsUnfinishedRun reads the file and looks for changes after the
 * last "done" record.
 */
#include "config/journal_file.h"

#include <cstdio>

const char kJournalHeader[] = "inst-journal";
const char kJournalDone[] = "done";

namespace {
// Tabs, line ends and the escape character itself are written as %XX, so a field may hold any bytes.
std::string Escaped(const std::string &field) {
  std::string out;
  // Each byte is taken unsigned, so bytes of 0x80 and above pass through unchanged; only the four
  // escaped characters grow, each to three bytes, for example a tab to "%09" and a percent sign to
  // "%25".
  for (unsigned char c : field) {
    if (c == '\t' || c == '\r' || c == '\n' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescaped(const std::string &field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A '%' that is not followed by two hex digits is kept as it is, so text that was never
    // escaped still reads back.
    if (field[i] == '%' && i + 2 < field.size() && HexDigit(field[i + 1]) >= 0 && HexDigit(field[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(field[i + 1]) * 16 + HexDigit(field[i + 2]));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The fields are escaped before they are joined, so no field can hold a tab or line end that would
// split the record on reading.
std::string Line(const JournalRecord &record) {
  std::string line;
  for (size_t i = 0; i < record.size(); ++i) {
    if (i > 0) line += '\t';
    line += Escaped(record[i]);
  }
  return line + "\r\n";
}

bool WriteAll(HANDLE file, const std::string &bytes) {
  DWORD written = 0;
  // The flush is what keeps the promise that a record is on the disk before the change it
  // announces is made.
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file);
}

}  // namespace

std::string JournalPathFor(const std::string &vender, const std::string &app) {
  // The system's own Windows folder: the same for every user, also where each user has a Windows folder of
  // their own (a terminal server).
  char windows[MAX_PATH] = {};
  UINT length = GetSystemWindowsDirectoryA(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string product = vender + "\\" + app;
  // The constants are the 32-bit FNV-1a offset basis and prime; the mask keeps the hash at 32 bits
  // where unsigned long is wider, so it always prints as exactly eight hex digits.
  unsigned long hash = 2166136261UL;  // FNV-1a
  for (unsigned char c : product) hash = ((hash ^ c) * 16777619UL) & 0xFFFFFFFFUL;
  char name[40];
  std::snprintf(name, sizeof(name), "Temp\\inst-%08lx.journal", hash);
  std::string path = windows;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path.size() < MAX_PATH ? path : std::string();
}

JournalFile::~JournalFile() { close(); }

void JournalFile::close() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

bool JournalFile::rewrite(const std::string &path, const std::vector<JournalRecord> &records) {
  close();
  // The 4 leaves room for the ".new" suffix added below.
  if (path.empty() || path.size() + 4 >= MAX_PATH) return false;
  // The journal's own name is ASCII: its last backslash is the separator before it.
  CreateDirectoryA(path.substr(0, path.rfind('\\')).c_str(), nullptr);
  const std::string fresh = path + ".new";
  HANDLE file = CreateFileA(fresh.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  for (const JournalRecord &record : records) bytes += Line(record);
  bool written = WriteAll(file, bytes);
  CloseHandle(file);
  // The old journal is replaced only after the new bytes have been flushed, and the move is
  // written through, so a crash leaves either the old file or the whole new one.
  if (!written || !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(fresh.c_str());
    return false;
  }
  // With append-only access, every later write lands at the end of the file.
  handle_ = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle_ != INVALID_HANDLE_VALUE;
}

bool JournalFile::append(const std::vector<JournalRecord> &records) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  for (const JournalRecord &record : records) bytes += Line(record);
  return WriteAll(handle_, bytes);
}

bool JournalFile::read(const std::string &path, std::vector<JournalRecord> &records) {
  records.clear();
  if (path.empty()) return false;
  // Write sharing is needed because the JournalFile that appends may still hold the file open for
  // writing.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char block[16384];
  DWORD got = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(file, block, sizeof(block), &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(block, got);
  }
  CloseHandle(file);
  if (!ok) return false;
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find("\r\n", start);
    // Bytes after the last CRLF are dropped, so a half-written record is never returned.
    if (end == std::string::npos) break;  // no line end: the machine died while it was written
    JournalRecord record;
    std::string line = bytes.substr(start, end - start);
    size_t fieldStart = 0;
    for (;;) {
      size_t tab = line.find('\t', fieldStart);
      // A line with no tab gives one field, and an empty line gives a record with one empty field.
      record.push_back(Unescaped(line.substr(fieldStart, tab == std::string::npos ? std::string::npos : tab - fieldStart)));
      if (tab == std::string::npos) break;
      fieldStart = tab + 1;
    }
    records.push_back(record);
    start = end + 2;
  }
  return true;
}

bool JournalShowsUnfinishedRun(const std::string &path) {
  std::vector<JournalRecord> records;
  if (!JournalFile::read(path, records)) {
    // There but unreadable: it may still hold a run to undo.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Changes after the last mark of a completed run (the header is no change).
  bool changes = false;
  // The last non-empty record decides the answer. For example, header, change, done gives false;
  // header, change, done, change gives true; a header alone gives false.
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].empty()) continue;
    changes = records[i][0] != kJournalDone;
  }
  return changes;
}
