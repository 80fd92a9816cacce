/*
 * Helpers that let a test's second thread act on the Win32 dialogs its main thread is running.
 * RunModal runs the dialog on the calling thread and the script on a driver thread. The Wait
 * functions poll the top-level windows every 10 ms. The control helpers find a control through
 * Item, check through usable that it can be acted on, then send or post it a message. Each failure
 * is recorded with ADD_FAILURE and yields nullptr, false or an empty value, so later helpers given
 * that null do nothing. Sent messages return only after the dialog thread has handled them; posted
 * ones return at once.
 */
#include "tests/support/dialog_driver.h"

#include "tests/support/responder.h"

#include "gtest/gtest.h"

#include <thread>

namespace driver {
namespace {

// Quotes the caption as UTF-8 so failure messages stay readable whatever the dialog's code page.
std::string describe(HWND dialog) { return "\"" + Utf8FromCp932(WindowText(dialog)) + "\""; }

// Search state shared with matchDialog through EnumWindows' LPARAM; an empty caption matches any
// caption, and found stays null until a window matches.
struct Search {
  std::string caption;
  HWND except;
  HWND found;
};

// Skips other processes' windows, the excepted window and hidden windows; returning FALSE stops
// EnumWindows at the first match. Class names longer than the 16-byte buffer are cut short and so
// never compare equal.
BOOL CALLBACK matchDialog(HWND window, LPARAM param) {
  Search &search = *reinterpret_cast<Search *>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || window == search.except || !IsWindowVisible(window)) return TRUE;
  char className[16] = {};
  GetClassNameA(window, className, sizeof(className));
  if (lstrcmpA(className, "#32770") != 0) return TRUE;
  if (!search.caption.empty() && WindowText(window) != search.caption) return TRUE;
  search.found = window;
  return FALSE;
}

// The control a user would act on: present, visible and enabled; fails the test otherwise.
HWND usable(HWND dialog, int id, const char *action) {
  // Item has already failed the test when the control is missing, so a null here returns without a
  // second message.
  HWND item = Item(dialog, id);
  if (item == nullptr) return nullptr;
  if (!IsWindowVisible(item)) {
    ADD_FAILURE() << "cannot " << action << " control " << id << " of dialog " << describe(dialog)
                  << ": it is hidden";
    return nullptr;
  }
  if (!IsWindowEnabled(item)) {
    ADD_FAILURE() << "cannot " << action << " control " << id << " of dialog " << describe(dialog)
                  << ": it is disabled";
    return nullptr;
  }
  return item;
}

void postKey(HWND dialog, WPARAM key) {
  if (dialog == nullptr) return;
  // The key goes where the keyboard focus is, as a real key press would.
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  // Falls back to the dialog itself when the focus is unknown or lies in a window outside this
  // dialog.
  HWND target = dialog;
  DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
      (info.hwndFocus == dialog || IsChild(dialog, info.hwndFocus))) {
    target = info.hwndFocus;
  }
  // Posted, not sent, so the caller goes on before the key is handled; a key that closes the
  // dialog cannot block the driver thread.
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// CB_SETCURSEL does not notify the parent on its own, so the dialog gets CBN_SELCHANGE explicitly,
// the way a user's pick would raise it. An index past the end makes CB_SETCURSEL return CB_ERR.
bool selectIndex(HWND dialog, HWND combo, int id, int index) {
  if (SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) {
    ADD_FAILURE() << "combo box " << id << " of dialog " << describe(dialog) << " has no item " << index;
    return false;
  }
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  return true;
}

}  // namespace

// The lambda captures locals by reference; this is safe only because join comes before they go out
// of scope.
INT_PTR RunModal(const std::function<INT_PTR()> &modal, const std::function<void()> &script,
                 DWORD closeTimeoutMs) {
  const DWORD modalThread = GetCurrentThreadId();
  // Manual-reset: once set after modal returns, every later wait on it succeeds at once, including
  // the repeated waits in the quit loop.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread driverThread([&] {
    script();
    if (WaitForSingleObject(done, closeTimeoutMs) == WAIT_TIMEOUT) {
      ADD_FAILURE() << "the dialog was still running " << closeTimeoutMs
                    << " ms after the driver's script ended; breaking off its modal loop";
      // Every modal loop ends on a quit message; nested ones may need more than one.
      do {
        PostThreadMessageA(modalThread, WM_QUIT, 0, 0);
      } while (WaitForSingleObject(done, 100) == WAIT_TIMEOUT);
    }
  });
  // modal must pump this thread's messages, because the script's sent messages are handled only
  // inside that loop.
  INT_PTR result = modal();
  SetEvent(done);
  driverThread.join();
  CloseHandle(done);
  MSG msg;
  // Removes WM_QUIT messages posted after the loop had already ended, so that a later message loop
  // on this thread is not ended by a stray quit.
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  return result;
}

HWND WaitForDialog(const std::string &caption, DWORD timeoutMs, HWND except) {
  const DWORD start = GetTickCount();
  for (;;) {
    Search search{caption, except, nullptr};
    EnumWindows(&matchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps around.
    if (GetTickCount() - start >= timeoutMs) break;
    Sleep(10);
  }
  if (caption.empty()) {
    ADD_FAILURE() << "no dialog appeared within " << timeoutMs << " ms";
  } else {
    ADD_FAILURE() << "no dialog \"" << Utf8FromCp932(caption) << "\" appeared within " << timeoutMs << " ms";
  }
  return nullptr;
}

bool WaitForClose(HWND window, DWORD timeoutMs) {
  if (window == nullptr) return false;
  // IsWindow turns false once the window is destroyed, whatever result the dialog returned.
  if (WaitUntil([window] { return !IsWindow(window); }, timeoutMs)) return true;
  ADD_FAILURE() << "dialog " << describe(window) << " was still open after " << timeoutMs << " ms";
  return false;
}

bool WaitUntil(const std::function<bool()> &condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

HWND Item(HWND dialog, int id) {
  if (dialog == nullptr) return nullptr;
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) ADD_FAILURE() << "dialog " << describe(dialog) << " has no control " << id;
  return item;
}

void SetItemText(HWND dialog, int id, const std::string &text) {
  HWND item = usable(dialog, id, "type into");
  if (item != nullptr) SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string WindowText(HWND window) {
  if (window == nullptr) return std::string();
  int length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return std::string();
  // One extra character for the terminator WM_GETTEXT writes. The text is then cut to the count
  // actually copied, which may be smaller, for example when the caption changed between the two
  // messages.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                             reinterpret_cast<LPARAM>(&text[0])));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::string ItemText(HWND dialog, int id) { return WindowText(Item(dialog, id)); }

std::wstring ItemTextW(HWND dialog, int id) {
  HWND item = Item(dialog, id);
  if (item == nullptr) return std::wstring();
  int length = static_cast<int>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = static_cast<int>(SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                             reinterpret_cast<LPARAM>(&text[0])));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

bool SelectComboText(HWND dialog, int id, const std::string &text) {
  HWND combo = usable(dialog, id, "select in");
  if (combo == nullptr) return false;
  // Searches the whole list from the start (-1); CB_FINDSTRINGEXACT ignores case, so "abc" also
  // finds "ABC".
  LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text.c_str()));
  if (index == CB_ERR) {
    ADD_FAILURE() << "combo box " << id << " of dialog " << describe(dialog) << " has no item \""
                  << Utf8FromCp932(text) << "\"";
    return false;
  }
  return selectIndex(dialog, combo, id, static_cast<int>(index));
}

bool SelectComboIndex(HWND dialog, int id, int index) {
  HWND combo = usable(dialog, id, "select in");
  if (combo == nullptr) return false;
  // A negative index is rejected here because CB_SETCURSEL with -1 clears the selection instead of
  // failing.
  if (index < 0) {
    ADD_FAILURE() << "combo box " << id << ": item index " << index << " is negative";
    return false;
  }
  return selectIndex(dialog, combo, id, index);
}

int ComboSelection(HWND dialog, int id) {
  HWND combo = Item(dialog, id);
  // CB_ERR means either that no item is selected or that there is no such control.
  return combo != nullptr ? static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  HWND combo = Item(dialog, id);
  if (combo == nullptr) return items;
  int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    // A failed length query (CB_ERR) is kept as an empty entry, so each position in the vector
    // still matches the combo box's item index.
    if (length < 0) length = 0;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = static_cast<int>(
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0])));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    items.push_back(text);
  }
  return items;
}

void Click(HWND dialog, int id) {
  HWND button = usable(dialog, id, "click");
  // Sent, so this returns only after the button and the dialog have handled the click.
  if (button != nullptr) SendMessageA(button, BM_CLICK, 0, 0);
}

void PostClick(HWND dialog, int id) {
  HWND button = usable(dialog, id, "click");
  // Posted, so a handler that opens a nested modal dialog does not block the driver thread that
  // must then drive it.
  if (button != nullptr) PostMessageA(button, BM_CLICK, 0, 0);
}

void PressEscape(HWND dialog) { postKey(dialog, VK_ESCAPE); }

void PressEnter(HWND dialog) { postKey(dialog, VK_RETURN); }

namespace {
struct SearchW {
  std::wstring caption;
  DWORD process;
  HWND found;
};

// Unlike matchDialog, the caption must match exactly, so an empty caption matches only untitled
// dialogs, and the process is taken from the search state.
BOOL CALLBACK matchDialogW(HWND window, LPARAM param) {
  SearchW &search = *reinterpret_cast<SearchW *>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process || !IsWindowVisible(window)) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0 || WindowTextW(window) != search.caption) return TRUE;
  search.found = window;
  return FALSE;
}

// Adds the caption of each visible window of the searched process to the list (param: search, list).
BOOL CALLBACK listVisibleW(HWND window, LPARAM param) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // param points at two pointers: the search, which supplies the process, then the string being
  // built.
  SearchW &search = *reinterpret_cast<SearchW *>(reinterpret_cast<void **>(param)[0]);
  std::string &list = *reinterpret_cast<std::string *>(reinterpret_cast<void **>(param)[1]);
  if (owner != search.process || !IsWindowVisible(window)) return TRUE;
  const std::wstring text = WindowTextW(window);
  char utf8[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
  list += std::string(" \"") + utf8 + "\"";
  return TRUE;
}
}  // namespace

HWND WaitForDialogW(const std::wstring &caption, DWORD timeoutMs, DWORD process) {
  SearchW search{caption, process != 0 ? process : GetCurrentProcessId(), nullptr};
  // EnumWindows returns FALSE only when matchDialogW stopped it; found is also checked because a
  // failed enumeration returns FALSE as well.
  if (WaitUntil([&] { return !EnumWindows(&matchDialogW, reinterpret_cast<LPARAM>(&search)) && search.found; },
                timeoutMs))
    return search.found;
  // Names what did show, in UTF-8, so that a caption read wrongly can be seen.
  std::string shown;
  // The temporary vector lives until the end of this statement, so its data stays valid for the
  // whole enumeration.
  EnumWindows(&listVisibleW, reinterpret_cast<LPARAM>(std::vector<void *>{&search, &shown}.data()));
  char wanted[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, caption.c_str(), -1, wanted, sizeof(wanted) - 1, nullptr, nullptr);
  ADD_FAILURE() << "no dialog \"" << wanted << "\" appeared within " << timeoutMs << " ms; visible windows:" << shown;
  return nullptr;
}

std::wstring WindowTextW(HWND window) {
  if (window == nullptr) return std::wstring();
  int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                             reinterpret_cast<LPARAM>(&text[0])));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::vector<std::wstring> ComboItemsW(HWND dialog, int id) {
  std::vector<std::wstring> items;
  HWND combo = Item(dialog, id);
  if (combo == nullptr) return items;
  int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    if (length < 0) length = 0;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = static_cast<int>(
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0])));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    items.push_back(text);
  }
  return items;
}

// The system's message box shows its text in the static control 0xFFFF.
std::wstring MessageTextW(HWND box) { return box != nullptr ? WindowTextW(GetDlgItem(box, 0xFFFF)) : std::wstring(); }

bool IsItemVisible(HWND dialog, int id) {
  HWND item = Item(dialog, id);
  return item != nullptr && IsWindowVisible(item);
}

bool IsItemEnabled(HWND dialog, int id) {
  HWND item = Item(dialog, id);
  return item != nullptr && IsWindowEnabled(item);
}

int CheckState(HWND dialog, int id) {
  HWND item = Item(dialog, id);
  // A missing control reads as BST_UNCHECKED, so a caller cannot tell it apart from an unchecked
  // box without the recorded failure.
  return item != nullptr ? static_cast<int>(SendMessageA(item, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

}  // namespace driver
