/*
 * Measures the MenuItem values of inst.inf to size the space kept free for shortcut names.
 */
#include "app/name_reserve.h"

#include <string>

int ShortcutNameReserve(const InfCtrl &inf) {
  size_t longest = 0;
  for (int i = 0;; ++i) {
    const std::string &item = inf.get("MenuItem", i);
    if (item.empty()) break;
    if (item.size() > longest) longest = item.size();
  }
  return static_cast<int>(longest) + 4;
}
