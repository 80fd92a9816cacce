// What the reader lost or changed while reading inst.inf.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "instcheck/check_context.h"

namespace {
std::string HexBytes(const std::string &bytes) {
  std::string text;
  for (char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", text.empty() ? "" : " ", static_cast<unsigned char>(c));
    text += hex;
  }
  return text;
}

// The length of the UTF-8 sequence at text[at] of more than one byte; 0 when there is none there.
size_t Utf8Sequence(const std::string &text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const size_t length = c >= 0xC2 && c <= 0xDF ? 2 : (c >= 0xE0 && c <= 0xEF ? 3 : (c >= 0xF0 && c <= 0xF4 ? 4 : 0));
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

// Where a file saved as UTF-8 without a byte order mark first shows it: the offset of its first
// multi-byte sequence, or npos when the file is not such a file. A Shift-JIS text is seldom valid
// UTF-8 at all (most first bytes of its double-byte characters are UTF-8 continuation bytes); when it
// is by chance, its reading as Shift-JIS is still plausible, while Japanese in UTF-8 read as Shift-JIS
// leaves half-width katakana or bytes that are no character ("月影" reads "譛亥ｽｱ").
size_t Utf8Start(const std::string &text) {
  size_t first = std::string::npos;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = Utf8Sequence(text, at);
    if (length == 0) return std::string::npos;
    if (first == std::string::npos) first = at;
    at += length;
  }
  if (first == std::string::npos) return first;
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++at;  // a double-byte character, whatever its second byte
    } else if (c >= 0x80) {
      return first;  // half-width katakana (0xA1 to 0xDF) or no character at all
    }
  }
  return std::string::npos;
}

// The text from at to the end of its line, as UTF-8 means it, in cp932 (what the publisher wrote).
std::string MeantText(const std::string &text, size_t at) {
  size_t end = text.find_first_of("\r\n\";", at);
  if (end == std::string::npos) end = text.size();
  const std::string piece = text.substr(at, end - at);
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), nullptr, 0);
  if (wideLength <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), &wide[0], wideLength);
  const int length = WideCharToMultiByte(932, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string meant(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(932, 0, wide.data(), wideLength, &meant[0], length, nullptr, nullptr);
  return meant;
}

// Whether the file is UTF-8 (without a byte order mark, which the reader tells by the first key); one
// error on the line where it first shows.
bool CheckUtf8(CheckContext &context, const std::string &fileBytes) {
  if (fileBytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;  // told below, as the mark
  const size_t at = Utf8Start(fileBytes);
  if (at == std::string::npos) return false;
  const char lineEnd = fileBytes.find('\n') == std::string::npos ? '\r' : '\n';
  const int line = 1 + static_cast<int>(std::count(fileBytes.begin(), fileBytes.begin() + static_cast<long>(at), lineEnd));
  size_t end = fileBytes.find_first_of("\r\n\";", at);
  if (end == std::string::npos) end = fileBytes.size();
  const std::string meant = MeantText(fileBytes, at);
  context.findings.error(line, "ファイルが UTF-8 で保存されています（バイト順マークなし）。インストーラーは Shift-JIS として読むため、" +
                                   (meant.empty() ? std::string("日本語") : Quoted(meant)) + "が" +
                                   Quoted(fileBytes.substr(at, end - at)) +
                                   "と読まれます。エディタで文字コードに Shift-JIS（cp932）を選んで保存し直してください");
  return true;
}
}  // namespace

void FindTextRepairs(Findings &findings, const std::string &fileBytes, Repairs &repairs) {
  // Read as the reader reads (a double-byte character whole; a quote flips inside a comment too; a
  // comment ends at a line break or a semicolon), but with the quotes as meant: those of a comment
  // left out, so that one stray quote is told once and not as the whole file after it.
  // A file whose lines end in CR alone: the reader sees one line, and a comment in it runs to the next
  // semicolon. Its lines are counted by CR here, and the repaired reading gets LFs.
  const bool crLines = fileBytes.find('\n') == std::string::npos && fileBytes.find('\r') != std::string::npos;
  bool quoted = false;
  bool inComment = false;
  int line = 1;
  int commentLine = 0;
  std::vector<size_t> commentQuotes;
  auto endComment = [&]() {
    if (inComment && commentQuotes.size() % 2 != 0) {
      findings.error(commentLine,
                     "コメントの中に引用符「\"」が 1 つあります。インストーラーはコメントの中の引用符も数えるため、"
                     "これより後の引用符の対応がずれ、空白が区切りにならず値がつながります。コメントから「\"」を除くか、"
                     "2 つにしてください");
    }
    if (inComment) {
      for (size_t at : commentQuotes) repairs.replaced[at] = ' ';
    }
    commentQuotes.clear();
    inComment = false;
  };
  for (size_t at = 0; at < fileBytes.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(fileBytes[at]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (at + 1 < fileBytes.size() && (fileBytes[at + 1] == '\n' || (crLines && fileBytes[at + 1] == '\r'))) {
        ++line;
        if (fileBytes[at + 1] == '\r') repairs.lineFeedAfter.insert(at + 1);
      }
      ++at;  // the reader takes the next byte as its second, whatever it is
      continue;
    }
    if (c == ';') {
      endComment();
    } else if (c == '\n') {
      endComment();
      ++line;
    } else if (c == '\r' && crLines) {
      if (inComment) {
        findings.error(commentLine,
                       "改行が CR だけのファイルです。インストーラーは CR でコメントを終えないため、この行の「#」からの"
                       "コメントが次のセミコロンまで続き、その間の文は読まれません。改行を CR+LF にして保存してください");
      }
      endComment();
      repairs.lineFeedAfter.insert(at);
      ++line;
    } else if (c == '"') {
      if (inComment) {
        commentQuotes.push_back(at);
      } else {
        quoted = !quoted;
      }
    } else if (c == '#' && !inComment) {
      if (quoted) {
        findings.error(line,
                       "引用符で囲んだ値の中の「#」からコメントになり、その行の残り（セミコロンまで）は読まれません。"
                       "inst.inf の値に「#」を書く方法はありません。ファイル名なら「#」のない名前に変え、説明なら"
                       "全角の「＃」などに置き換えてください");
        repairs.replaced[at] = kNumberSign;
      } else {
        inComment = true;
        commentLine = line;
      }
    }
  }
  endComment();
}

void CheckSyntax(CheckContext &context, const std::string &fileBytes) {
  const bool utf8 = CheckUtf8(context, fileBytes);
  const InfRecord &record = context.record;
  Findings &out = context.findings;
  for (const InfRecord::Lost &lost : record.losses) {
    const InfToken &token = lost.token;
    if (token.isKey) {
      // "Key;" stores nothing: the key has no value in this statement.
      out.warning(token.line, Quoted(token.text) + "の文に値がありません。この文は何も設定しません");
    } else if (lost.why == INF_LOST_AT_SEMICOLON) {
      out.error(token.line, Quoted(token.key) + "の値" + Quoted(token.text) +
                                "はセミコロンの前に区切りがないため読まれません。\"" + token.text +
                                "\" のように引用符で囲んでください");
    } else {
      out.error(token.line, Quoted(token.key) + "の値" + Quoted(token.text) +
                                "はファイルの終わりで区切られていないため読まれません");
    }
  }
  for (size_t i = 0; i < record.keys.size(); ++i) {
    if (record.keyRead[i]) continue;
    // "Key = ;" and "Key = "";" store nothing either: the reader drops empty values.
    out.warning(record.keys[i].second, Quoted(record.keys[i].first) +
                                           "の文に値がありません（空の値 \"\" は読まれません）。この文は何も設定しません");
  }
  if (record.unterminatedLine > 0) {
    out.warning(record.unterminatedLine, Quoted(record.unterminatedKey) + "の文がセミコロンで終わっていません");
  }
  for (const InfRecord::Cut &cut : record.cuts) {
    const std::string what = cut.token.isKey ? "キー" : Quoted(cut.token.key) + "の値";
    out.error(cut.token.line, what + Quoted(cut.token.text) + "は " + Number(static_cast<long long>(cut.length)) +
                                  " バイトあり、1023 バイトで切り詰められます");
  }
  // A file saved as UTF-8 by an editor that marks it so: the mark sticks to the first key.
  if (!record.keys.empty() && record.keys.front().first.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    out.error(record.keys.front().second,
              "ファイルが UTF-8 で保存されています（先頭にバイト順マークがあります）。"
              "Shift-JIS で保存してください");
  }
  int lastLine = 0;
  // In a UTF-8 file these are the bytes of its Japanese, told above as one finding.
  for (const InfRecord::Invalid &bad : utf8 ? std::vector<InfRecord::Invalid>() : record.invalid) {
    if (bad.line == lastLine || bad.bytes == std::string(1, kNumberSign)) continue;  // one line, one finding
    lastLine = bad.line;
    out.error(bad.line, "Shift-JIS（cp932）の文字ではないバイト列 " + HexBytes(bad.bytes) +
                            " があります。ファイルを Shift-JIS で保存してください");
  }
}
