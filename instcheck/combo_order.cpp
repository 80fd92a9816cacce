#include "instcheck/combo_order.h"

#include <windows.h>

#include <algorithm>

std::vector<std::string> ComboOrder(const std::vector<std::string> &names) {
  // A sorting list box compares its texts as lstrcmpi does: by the user's locale, letter case ignored.
  // Compared here rather than by a hidden combo box, so that the checker makes no window (under Wine a
  // first window starts a desktop process, which would keep the checker's output pipe open).
  std::vector<std::string> sorted = names;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string &a, const std::string &b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  return sorted;
}
