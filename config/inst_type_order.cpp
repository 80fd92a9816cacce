#include "config/inst_type_order.h"

#include <windows.h>

#include "framework/ui_text.h"

namespace {
const LCID kJapanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT);

// For a system that cannot compare in Japanese (no Japanese support installed): the cp932 bytes with
// ASCII letters folded, an order that is still the same on every such system. Kanji then follow their
// Shift-JIS codes, as the Japanese collation orders them too.
int compareBytes(const std::string &a, const std::string &b) {
  const size_t length = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

int CompareInstTypeNames(const std::string &a, const std::string &b) {
  // The Japanese locale named explicitly, not the player's: the same answer on every code page. The
  // texts are the Japanese they are (converted from cp932) where the wide functions exist; the 95
  // family compares the bytes, which the A function reads in the locale's code page, 932.
  int result = 0;
  if (UseWideTexts()) {
    const std::wstring wideA = WideFromText(a);
    const std::wstring wideB = WideFromText(b);
    result = CompareStringW(kJapanese, NORM_IGNORECASE, wideA.c_str(), -1, wideB.c_str(), -1);
  } else {
    result = CompareStringA(kJapanese, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1);
  }
  if (result == 0) return compareBytes(a, b);
  return result - CSTR_EQUAL;
}

std::vector<std::string> InstTypeOrder(const std::vector<std::string> &names) {
  // Inserted one by one as a sorting list box inserts them, so that names equal but for letter case
  // (or duplicates) stand where the Japanese system's list puts them, which no stable sort reproduces.
  std::vector<std::string> listed;
  listed.reserve(names.size());
  for (const std::string &name : names) {
    // The list box's own search: the middle of the inclusive range [low, high], rounded down.
    int low = 0;
    int high = static_cast<int>(listed.size()) - 1;
    int at = -1;
    while (low <= high) {
      const int middle = (low + high) / 2;
      const int order = CompareInstTypeNames(listed[static_cast<size_t>(middle)], name);
      if (order == 0) {
        at = middle;
        break;
      }
      if (order > 0) {
        high = middle - 1;
      } else {
        low = middle + 1;
      }
    }
    if (at < 0) at = low;
    listed.insert(listed.begin() + at, name);
  }
  return listed;
}
