#include "instcheck/combo_order.h"

#include <windows.h>

#include <algorithm>

namespace {
// A hidden combo box that sorts as the dialog's does; destroyed with this object.
class SortingCombo {
 public:
  SortingCombo()
      : window(CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  virtual ~SortingCombo() {
    if (window != nullptr) DestroyWindow(window);
  }
  SortingCombo(const SortingCombo &) = delete;
  SortingCombo &operator=(const SortingCombo &) = delete;

  HWND window;
};
}  // namespace

std::vector<std::string> ComboOrder(const std::vector<std::string> &names) {
  SortingCombo combo;
  std::vector<std::string> sorted;
  if (combo.window != nullptr) {
    for (const std::string &name : names) SendMessageA(combo.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    const LRESULT count = SendMessageA(combo.window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i >= 0 && i < count; ++i) {
      const LRESULT length = SendMessageA(combo.window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length < 0) break;
      std::string text(static_cast<size_t>(length) + 1, '\0');
      SendMessageA(combo.window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
      text.resize(static_cast<size_t>(length));
      sorted.push_back(text);
    }
    if (sorted.size() == names.size()) return sorted;
  }
  // Without a window (no desktop): the comparison such a list uses.
  sorted = names;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string &a, const std::string &b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  return sorted;
}
