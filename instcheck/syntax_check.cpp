// What the reader lost or changed while reading inst.inf.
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
}  // namespace

void CheckSyntax(CheckContext &context) {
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
  for (const InfRecord::Invalid &bad : record.invalid) {
    if (bad.line == lastLine) continue;  // one line of a file in another encoding is one finding
    lastLine = bad.line;
    out.error(bad.line, "Shift-JIS（cp932）の文字ではないバイト列 " + HexBytes(bad.bytes) +
                            " があります。ファイルを Shift-JIS で保存してください");
  }
}
