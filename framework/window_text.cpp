/*
 * Sets and reads a window's text either through the wide functions, converting cp932 to and from
 * UTF-16, or as bytes through the A functions. A null window is ignored.
 */
#include "framework/window_text.h"

#include "framework/ui_text.h"

void PutWindowText(HWND window, const char *text, bool wide) {
  if (window == nullptr) return;
  if (wide) {
    ::SetWindowTextW(window, WideFromText(text != nullptr ? text : "").c_str());
  } else {
    ::SetWindowTextA(window, text != nullptr ? text : "");
  }
}

std::string ReadWindowText(HWND window, bool wide) {
  if (window == nullptr) return std::string();
  if (wide) {
    int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return std::string();
    // One more element leaves room for the terminating null that GetWindowText writes.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(window, &text[0], length + 1);
    // The copy can be shorter than the length reported, so the string is cut to what was actually
    // copied.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return TextFromWide(text);
  }
  int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = ::GetWindowTextA(window, &text[0], length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}
