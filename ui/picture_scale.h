#pragma once
// The disc's picture at the display's DPI. The main dialog is laid out in dialog units and grows with the
// system's DPI; a bitmap keeps its pixels, so on a scaled display the picture would shrink against the
// dialog around it.
#include <windows.h>

// The bitmap to show in the picture control instead of bitmap, owned by the caller: bitmap itself at
// 96 DPI (or when no copy can be made), else a copy scaled by DPI / 96 with a smooth stretch, and bitmap
// is deleted. The DPI is the one the picture's window is drawn with.
HBITMAP ScalePictureToDpi(HBITMAP bitmap, HWND picture);
