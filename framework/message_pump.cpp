#include "framework/message_pump.h"

bool PumpOneMessage(HWND dialog) {
  MSG msg;
  // A dialog of wide windows gets its keys as the dialog manager's own loop would pass them.
  const bool wide = dialog != nullptr && IsWindowUnicode(dialog);
  // Taking the message in the same call that finds it means the pump can never block.
  if (!(wide ? PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) : PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)))
    return false;
  if (msg.message == WM_QUIT) return true;  // dropped: the caller's loop goes on
  if (dialog != nullptr && (wide ? IsDialogMessageW(dialog, &msg) : IsDialogMessageA(dialog, &msg))) return true;
  TranslateMessage(&msg);
  if (wide) {
    DispatchMessageW(&msg);
  } else {
    DispatchMessageA(&msg);
  }
  return true;
}
