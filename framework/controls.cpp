/*
 * Implements the control wrappers: each call checks for a bound window and forwards to the
 * matching Win32 call or message, answering 0, empty or false when unbound. The path text takes
 * depends on wideText(). Wide controls use the W functions, with the cp932 bytes converted by
 * WideFromText and TextFromWide. Path controls, and any control when wide texts are off, use the A
 * functions unchanged. Calls that fill a caller's buffer read the whole text first and then cut it
 * so that a double-byte character is never split. Combo box results pass through unboundIsError.
 */
#include "framework/controls.h"

#include <vector>

#include "framework/ui_text.h"
#include "framework/window_text.h"

namespace {
// Up to size-1 bytes of text and a terminator into buffer, never the lead byte of a double-byte
// character alone; returns the bytes copied.
int copyCut(const std::string &text, char *buffer, int size) {
  // end trails i and moves only once a whole character fits. For example, with size 3 and text "a"
  // plus one double-byte character, "a" fits (end 1), but the pair would need bytes 1 and 2
  // against a limit of 2 bytes, so end stays 1.
  int end = 0;
  for (int i = 0; i < static_cast<int>(text.size()) && i < size - 1;) {
    // Lead bytes are judged by code page 932 whatever the system's code page, because the text
    // here is always cp932 converted from wide text.
    int step = IsDBCSLeadByteEx(932, static_cast<BYTE>(text[static_cast<size_t>(i)])) ? 2 : 1;
    if (i + step > size - 1) break;
    i += step;
    end = i;
  }
  for (int i = 0; i < end; ++i) buffer[i] = text[static_cast<size_t>(i)];
  buffer[end] = '\0';
  return end;
}
}  // namespace

// A path control always uses the A functions in the system's code page, even where wide texts are
// in use.
bool Control::wideText() const { return !showsPath_ && UseWideTexts(); }

// Only forgets the window; the window itself is left alone, since the dialog owns it.
HWND Control::Detach() {
  HWND window = hwnd_;
  hwnd_ = nullptr;
  return window;
}

int Control::GetDlgCtrlID() const { return hwnd_ != nullptr ? ::GetDlgCtrlID(hwnd_) : 0; }

void Control::SetWindowText(const char *text) { PutWindowText(hwnd_, text, wideText()); }

std::string Control::GetWindowText() const { return ReadWindowText(hwnd_, wideText()); }

int Control::GetWindowText(char *buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  // The buffer is emptied before the unbound check, so the caller gets a terminated string on
  // every path past the argument check.
  buffer[0] = '\0';
  if (hwnd_ == nullptr) return 0;
  if (wideText()) return copyCut(GetWindowText(), buffer, size);
  return ::GetWindowTextA(hwnd_, buffer, size);
}

int Control::GetWindowTextLength() const {
  if (hwnd_ == nullptr) return 0;
  // For wide controls the answer is the byte length of the converted cp932 text. That can differ
  // from the window's character count, so it is found by reading the text.
  if (wideText()) return static_cast<int>(GetWindowText().size());
  return ::GetWindowTextLengthA(hwnd_);
}

void Control::ShowWindow(int command) {
  if (hwnd_ != nullptr) ::ShowWindow(hwnd_, command);
}

bool Control::IsWindowVisible() const { return hwnd_ != nullptr && ::IsWindowVisible(hwnd_); }

void Control::EnableWindow(bool enable) {
  if (hwnd_ != nullptr) ::EnableWindow(hwnd_, enable ? TRUE : FALSE);
}

bool Control::IsWindowEnabled() const { return hwnd_ != nullptr && ::IsWindowEnabled(hwnd_); }

void Control::SetFocus() {
  if (hwnd_ != nullptr) ::SetFocus(hwnd_);
}

// Most wrappers send through here, which is what makes an unbound control answer 0.
LRESULT Control::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return hwnd_ != nullptr ? ::SendMessageA(hwnd_, message, wParam, lParam) : 0;
}

HBITMAP StaticCtl::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(
      SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP StaticCtl::GetBitmap() const {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
}

HICON StaticCtl::SetIcon(HICON icon) {
  return reinterpret_cast<HICON>(SendMessage(STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

void EditCtl::SetReadOnly(bool readOnly) { SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

bool EditCtl::IsReadOnly() const {
  // Read from the window style, so it reflects ES_READONLY however it was set.
  return hwnd() != nullptr && (GetWindowLongA(hwnd(), GWL_STYLE) & ES_READONLY) != 0;
}

void EditCtl::SetSel(int start, int end) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void EditCtl::ReplaceSel(const char *text) {
  // Wide controls get EM_REPLACESEL through SendMessageW with the converted text; in both paths a
  // null text is sent as an empty one, and TRUE makes the replacement undoable.
  if (wideText()) {
    const std::wstring wide = WideFromText(text != nullptr ? text : "");
    if (hwnd() != nullptr) ::SendMessageW(hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    return;
  }
  SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void EditCtl::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0); }

int EditCtl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }

int ButtonCtl::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }

void ButtonCtl::SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state), 0); }

namespace {
// SendMessage answers 0 for an unbound control, which a caller would read as item index 0; this
// turns that into CB_ERR while a bound control's result passes unchanged.
int unboundIsError(const Control &control, LRESULT result) {
  return control.IsAttached() ? static_cast<int>(result) : CB_ERR;
}
}  // namespace

// Picks the A or W form by wideText(). The W form is sent only with a bound window, and a null
// text becomes an empty one.
LRESULT ComboBoxCtl::sendText(UINT message, WPARAM wParam, const char *text) const {
  if (!wideText()) return SendMessage(message, wParam, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
  if (hwnd() == nullptr) return 0;
  const std::wstring wide = WideFromText(text != nullptr ? text : "");
  return ::SendMessageW(hwnd(), message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
}

bool ComboBoxCtl::itemText(int index, std::string &text) const {
  text.clear();
  if (hwnd() == nullptr) return false;
  // Measured in wide characters; the buffer gets one extra for the terminator.
  LRESULT length = ::SendMessageW(hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR || length < 0) return false;
  std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = ::SendMessageW(hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(wide.data()));
  if (copied == CB_ERR || copied < 0) return false;
  // The count is capped at the measured length, so the string built never reaches past the space
  // that was allocated.
  if (copied > length) copied = length;
  text = TextFromWide(std::wstring(wide.data(), static_cast<size_t>(copied)));
  return true;
}

int ComboBoxCtl::AddString(const char *text) { return unboundIsError(*this, sendText(CB_ADDSTRING, 0, text)); }

int ComboBoxCtl::InsertString(int index, const char *text) {
  return unboundIsError(*this, sendText(CB_INSERTSTRING, static_cast<WPARAM>(index), text));
}

int ComboBoxCtl::DeleteString(int index) {
  return unboundIsError(*this, SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index), 0));
}

void ComboBoxCtl::ResetContent() { SendMessage(CB_RESETCONTENT); }

int ComboBoxCtl::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int ComboBoxCtl::GetCurSel() const { return unboundIsError(*this, SendMessage(CB_GETCURSEL)); }

int ComboBoxCtl::SetCurSel(int index) {
  return unboundIsError(*this, SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int ComboBoxCtl::FindStringExact(int startAfter, const char *text) const {
  return unboundIsError(*this, sendText(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), text));
}

int ComboBoxCtl::SelectString(int startAfter, const char *text) {
  return unboundIsError(*this, sendText(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), text));
}

int ComboBoxCtl::GetLBTextLen(int index) const {
  // For wide controls this reads the whole item to count the bytes of its cp932 form, so it
  // matches what GetLBText copies.
  if (wideText()) {
    std::string text;
    return itemText(index, text) ? static_cast<int>(text.size()) : CB_ERR;
  }
  return unboundIsError(*this, SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

int ComboBoxCtl::GetLBText(int index, char *buffer, int size) const {
  if (buffer == nullptr || size <= 0) return CB_ERR;
  buffer[0] = '\0';
  if (wideText()) {
    std::string text;
    return itemText(index, text) ? copyCut(text, buffer, size) : CB_ERR;
  }
  int length = GetLBTextLen(index);
  if (length == CB_ERR || length < 0) return CB_ERR;
  // CB_GETLBTEXT has no buffer size: read into room of the item's own length, then cut to fit.
  std::vector<char> whole(static_cast<size_t>(length) + 1, '\0');
  int copied = static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(whole.data())));
  if (copied == CB_ERR || copied < 0) return CB_ERR;
  if (copied > length) copied = length;
  // A cut that copyCut would make, but here lead bytes follow the system's code page, as this text
  // came through the A message. With size 4 and an item "ab" plus a double-byte character, end
  // reaches 2 and the pair would overrun the limit of 3 bytes, so 2 bytes are kept.
  if (copied > size - 1) {
    // Cut on a character boundary: never keep the lead byte of a double-byte character alone.
    int end = 0;
    for (int i = 0; i < size - 1;) {
      int step = IsDBCSLeadByte(static_cast<BYTE>(whole[static_cast<size_t>(i)])) ? 2 : 1;
      if (i + step > size - 1) break;
      i += step;
      end = i;
    }
    copied = end;
  }
  for (int i = 0; i < copied; ++i) buffer[i] = whole[static_cast<size_t>(i)];
  buffer[copied] = '\0';
  return copied;
}

std::string ComboBoxCtl::GetLBText(int index) const {
  int length = GetLBTextLen(index);
  if (length == CB_ERR || length < 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  // A buffer of length+1 means no cut happens; an empty item (0) and CB_ERR both give an empty
  // string.
  int copied = GetLBText(index, buffer.data(), length + 1);
  return copied > 0 ? std::string(buffer.data(), static_cast<size_t>(copied)) : std::string();
}

void ProgressCtl::SetRange(int lower, int upper) {
  // PBM_SETRANGE32 takes both bounds as full 32-bit values, so a range above 65535 is kept as
  // given.
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int ProgressCtl::SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0)); }

int ProgressCtl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
