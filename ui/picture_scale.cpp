#include "ui/picture_scale.h"

#include <cstdlib>

namespace {
const int kBaseDpi = 96;  // the DPI the dialog's template and the disc's picture are drawn for

// A memory device context with one bitmap selected into it, put back when the object ends.
class BitmapDC {
 public:
  explicit BitmapDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, bitmap);
  }
  virtual ~BitmapDC() {
    if (dc_ == nullptr) return;
    if (selected()) SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  BitmapDC(const BitmapDC &) = delete;
  BitmapDC &operator=(const BitmapDC &) = delete;

  bool selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

int WindowDpi(HWND window) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return kBaseDpi;
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : kBaseDpi;
}

// A 24-bit bottom-up DIB section of the given size, as LoadImage makes of a bitmap file.
HBITMAP NewPicture(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}
}  // namespace

HBITMAP ScalePictureToDpi(HBITMAP bitmap, HWND picture) {
  if (bitmap == nullptr) return bitmap;
  int dpi = WindowDpi(picture);
  if (dpi == kBaseDpi) return bitmap;
  BITMAP size = {};
  if (GetObject(bitmap, sizeof(size), &size) == 0) return bitmap;
  int fromWidth = size.bmWidth;
  int fromHeight = std::abs(size.bmHeight);
  int width = MulDiv(fromWidth, dpi, kBaseDpi);
  int height = MulDiv(fromHeight, dpi, kBaseDpi);
  if (fromWidth <= 0 || fromHeight <= 0 || width <= 0 || height <= 0) return bitmap;

  HBITMAP scaled = NewPicture(width, height);
  if (scaled == nullptr) return bitmap;
  bool drawn = false;
  {
    BitmapDC from(bitmap);
    BitmapDC to(scaled);
    if (from.selected() && to.selected()) {
      // HALFTONE averages the pixels a target pixel covers; where the system refuses it, pixels are repeated.
      if (SetStretchBltMode(to.get(), HALFTONE) != 0) {
        SetBrushOrgEx(to.get(), 0, 0, nullptr);
      } else {
        SetStretchBltMode(to.get(), COLORONCOLOR);
      }
      drawn = StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, fromWidth, fromHeight, SRCCOPY) != FALSE;
    }
  }
  if (!drawn) {
    DeleteObject(scaled);
    return bitmap;
  }
  DeleteObject(bitmap);
  return scaled;
}
