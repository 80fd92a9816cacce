/*
 * Holds the key tables the checker compares against, and the near match that suggests a known key
 * for an unknown one. ResemblingKey folds single-byte case with Folded, measures each known name
 * with EditDistance, allows more edits for longer names, and returns the nearest within range.
 */
#include "instcheck/known_keys.h"

#include <algorithm>

namespace {
// Single-byte letters in lower case; the bytes of double-byte characters stay as they are.
std::string Folded(const std::string &text) {
  std::string folded = text;
  for (size_t i = 0; i < folded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    // Shift-JIS lead byte ranges: the trailing byte is skipped, so a second byte that falls in
    // 'A'..'Z' is not lowered and the character is left intact.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

// Edits (insert, delete, replace, swap of neighbours) that turn a into b.
size_t EditDistance(const std::string &a, const std::string &b) {
  const size_t n = a.size();
  const size_t m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1, 0));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of neighbours counts as one edit: "appnmae" against "appname" gives 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}
}  // namespace

const std::vector<std::string> &FixedKeys() {
  static const std::vector<std::string> keys = {"AppName",         "AppNameW",        "VenderName",   "Image",
                                                "InstType",        "InstTypeDesc",    "DataDiscSize", "GameDiscID",
                                                "DataDiscID",      "MenuItem",        "CopyToWinDir", "Uninstaller",
                                                "AdditiveInstall", "AdditiveRequire", "LaunchIfInst"};
  return keys;
}

const std::vector<std::string> &RequiredKeys() {
  static const std::vector<std::string> keys = {"AppName", "AppNameW", "VenderName", "InstType", "Uninstaller"};
  return keys;
}

bool IsSingleValueKey(const std::string &key) {
  static const char *const kSingle[] = {"AppName",    "AppNameW",     "VenderName",  "Image",           "GameDiscID",
                                        "DataDiscID", "CopyToWinDir", "Uninstaller", "AdditiveInstall", "LaunchIfInst"};
  for (const char *single : kSingle) {
    if (key == single) return true;
  }
  return false;
}

bool DiffersOnlyInCase(const std::string &a, const std::string &b) { return Folded(a) == Folded(b); }

std::string ResemblingKey(const std::string &key, const std::vector<std::string> &known) {
  const std::string folded = Folded(key);
  std::string best;
  size_t bestDistance = 0;
  for (const std::string &name : known) {
    // An exact match means the key is known, so nothing is suggested.
    if (name == key) return std::string();
    const std::string other = Folded(name);
    if (other == folded) return name;  // only the case differs: nothing can be nearer
    const size_t distance = EditDistance(folded, other);
    const size_t shorter = std::min(folded.size(), other.size());
    // The allowance follows the shorter name: "imag" against "image" has shorter 4, so 1 edit is
    // allowed; names under 4 bytes match only when they fold to the same text.
    const size_t allowed = shorter >= 8 ? 2 : (shorter >= 4 ? 1 : 0);
    // A strict less-than keeps the first of equally near names, in the order of known.
    if (distance <= allowed && (best.empty() || distance < bestDistance)) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}
