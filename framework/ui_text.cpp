#include "framework/ui_text.h"

#include <windows.h>

namespace {
// Never part of a text or a path: a control character no file name may hold, and no trail byte
// of a double-byte character.
const char kPathMark = '\x1F';
const UINT kTextCodePage = 932;

std::wstring toWide(UINT codePage, const char *bytes, size_t size) {
  if (size == 0) return std::wstring();
  const int length = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), &wide[0], length);
  return wide;
}

std::string fromWide(UINT codePage, const std::wstring &wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, &bytes[0], length, nullptr, nullptr);
  return bytes;
}

// Marks are only ever put where a path's code page differs from the texts'; elsewhere a text is
// taken whole, every byte as it was.
bool marksInUse() { return UseWideTexts() && GetACP() != kTextCodePage; }
}  // namespace

bool UseWideTexts() {
  // The top bit of GetVersion is set on the 95 family only, whose wide functions are stubs.
  static const bool wide = (GetVersion() & 0x80000000u) == 0;
  return wide;
}

std::wstring WideFromText(const std::string &text) {
  if (!marksInUse()) return toWide(kTextCodePage, text.data(), text.size());
  std::wstring wide;
  bool path = false;
  size_t begin = 0;
  for (;;) {
    const size_t mark = text.find(kPathMark, begin);
    const size_t end = mark == std::string::npos ? text.size() : mark;
    wide += toWide(path ? CP_ACP : kTextCodePage, text.data() + begin, end - begin);
    if (mark == std::string::npos) return wide;
    path = !path;
    begin = mark + 1;
  }
}

std::string TextFromWide(const std::wstring &wide) { return fromWide(kTextCodePage, wide); }

std::wstring WideFromPath(const std::string &path) { return toWide(CP_ACP, path.data(), path.size()); }

std::string PathFromWide(const std::wstring &wide) { return fromWide(CP_ACP, wide); }

std::string PathInText(const std::string &path) {
  if (!marksInUse()) return path;
  return kPathMark + path + kPathMark;
}

std::string TextWithoutMarks(const std::string &text) {
  if (!marksInUse()) return text;
  std::string bytes;
  bytes.reserve(text.size());
  for (char c : text)
    if (c != kPathMark) bytes += c;
  return bytes;
}
