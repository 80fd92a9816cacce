#pragma once
// A window's text as a cp932 text: through the wide functions (converted from and to 932) or as the
// A functions give it, bytes in the system's code page.
#include <windows.h>

#include <string>

void PutWindowText(HWND window, const char *text, bool wide);
std::string ReadWindowText(HWND window, bool wide);
