// The disc's picture on a scaled display: the main dialog grows with the system's DPI and the picture
// grows with it, smoothly; at 96 DPI it is the file's bitmap, pixel for pixel.
//
// Wine reads the system's DPI (LogPixels) once, when a process starts: each DPI is shown by a fresh
// process of this program, which runs the disabled test below in the test's own prefix and writes what
// it measured into a report file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "gtest/gtest.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/responder.h"

namespace {

const char kReportVariable[] = "INST_PICTURE_REPORT";
const char kSource[] = "C:\\picture_src";
const char kAppW[] = "絵のテスト";
const int kWidth = 30;
const int kHeight = 20;

// Left half red, right half blue, each row a little greener than the one below it: a picture whose
// halves a smooth stretch keeps apart and whose every pixel an unscaled copy must keep.
COLORREF PixelAt(int x, int y) {
  int green = y * 10;
  return x < kWidth / 2 ? RGB(255, green, 0) : RGB(0, green, 255);
}

// 24-bit bottom-up rows padded to 4 bytes, blue, green, red: the pixel array of a bitmap file.
std::string PixelRows(int width, int height, COLORREF (*pixel)(int, int)) {
  int stride = (width * 3 + 3) & ~3;
  std::string rows(static_cast<size_t>(stride) * height, '\0');
  for (int y = 0; y < height; ++y) {
    char *row = &rows[static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      COLORREF c = pixel(x, y);
      row[x * 3] = static_cast<char>(GetBValue(c));
      row[x * 3 + 1] = static_cast<char>(GetGValue(c));
      row[x * 3 + 2] = static_cast<char>(GetRValue(c));
    }
  }
  return rows;
}

std::string BitmapFile() {
  std::string rows = PixelRows(kWidth, kHeight, PixelAt);
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = kWidth;
  info.biHeight = kHeight;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(rows.size());
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::string bytes(reinterpret_cast<const char *>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char *>(&info), sizeof(info));
  return bytes + rows;
}

// What one process measured of the main dialog it showed.
struct Shown {
  int dpi = 0;                        // LOGPIXELSY of the dialog's window
  int windowWidth = 0, windowHeight = 0;  // the picture control
  int bitmapWidth = 0, bitmapHeight = 0;  // the bitmap it shows
  int clientWidth = 0, clientHeight = 0;  // the dialog's client area
  int samePixels = 0;                 // 1 when the bitmap is the file's, pixel for pixel
  int leftRed = 0, rightBlue = 0;     // 1 when the halves kept their colours
};

// The bitmap's pixels as 24-bit bottom-up rows, as the file stores them.
std::string RowsOf(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::string rows(static_cast<size_t>((width * 3 + 3) & ~3) * height, '\0');
  HDC screen = GetDC(nullptr);
  int got = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), &rows[0], &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return got == height ? rows : std::string();
}

Shown Measure(HWND dialog) {
  Shown shown;
  HWND picture = driver::Item(dialog, IDC_PICTURE);
  HDC dc = GetDC(dialog);
  shown.dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(dialog, dc);
  RECT window = {};
  GetWindowRect(picture, &window);
  shown.windowWidth = window.right - window.left;
  shown.windowHeight = window.bottom - window.top;
  RECT client = {};
  GetClientRect(dialog, &client);
  shown.clientWidth = client.right;
  shown.clientHeight = client.bottom;
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP size = {};
  if (bitmap == nullptr || GetObject(bitmap, sizeof(size), &size) == 0) return shown;
  shown.bitmapWidth = size.bmWidth;
  shown.bitmapHeight = std::abs(size.bmHeight);
  std::string rows = RowsOf(bitmap, shown.bitmapWidth, shown.bitmapHeight);
  if (rows.empty()) return shown;
  shown.samePixels = rows == PixelRows(kWidth, kHeight, PixelAt) ? 1 : 0;
  // The middle row, a quarter and three quarters across.
  int stride = (shown.bitmapWidth * 3 + 3) & ~3;
  const unsigned char *row = reinterpret_cast<const unsigned char *>(rows.data()) +
                             static_cast<size_t>(shown.bitmapHeight / 2) * stride;
  const unsigned char *left = row + (shown.bitmapWidth / 4) * 3;
  const unsigned char *right = row + (shown.bitmapWidth * 3 / 4) * 3;
  shown.leftRed = left[2] > 200 && left[0] < 55 ? 1 : 0;
  shown.rightBlue = right[0] > 200 && right[2] < 55 ? 1 : 0;
  return shown;
}

// Sets the system's DPI for the processes started from now on, and back to 96 at the end.
class SystemDpi {
 public:
  SystemDpi() = default;
  virtual ~SystemDpi() { Set(96); }
  SystemDpi(const SystemDpi &) = delete;
  SystemDpi &operator=(const SystemDpi &) = delete;

  static bool Set(int dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return false;
    DWORD value = static_cast<DWORD>(dpi);
    LONG status = RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof(value));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
};

// Runs the disabled test in a new process of this program; its report, or false when it failed.
bool ShowInNewProcess(int dpi, Shown &shown) {
  char report[MAX_PATH];
  std::snprintf(report, sizeof(report), "C:\\picture_%d.txt", dpi);
  DeleteFileA(report);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self +
                        "\" --gtest_also_run_disabled_tests --gtest_filter=DISABLED_PictureAtSystemDpi.Report";
  SetEnvironmentVariableA(kReportVariable, report);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  BOOL started = CreateProcessA(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(kReportVariable, nullptr);
  if (!started) {
    ADD_FAILURE() << "cannot start " << self << ": error " << GetLastError();
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << "the dialog's process at " << dpi << " DPI failed";
  std::string text = fixture::ReadBytes(report);
  DeleteFileA(report);
  int fields = std::sscanf(text.c_str(), "%d %d %d %d %d %d %d %d %d %d", &shown.dpi, &shown.windowWidth,
                           &shown.windowHeight, &shown.bitmapWidth, &shown.bitmapHeight, &shown.clientWidth,
                           &shown.clientHeight, &shown.samePixels, &shown.leftRed, &shown.rightBlue);
  EXPECT_EQ(fields, 10) << "report at " << dpi << " DPI: " << text;
  return code == 0 && fields == 10;
}

// Run only by ShowInNewProcess: shows the main dialog with the picture and reports what it measured.
TEST(DISABLED_PictureAtSystemDpi, Report) {
  char report[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA(kReportVariable, report, sizeof(report)), 0u)
      << "started by PictureTest only, which names the report file";
  fixture::FreshFolder(kSource);
  fixture::WriteInstInf(kSource, std::string("VenderName = \"PictureMaker\";\nAppName = \"PictureGame\";\n"
                                             "AppNameW = \"") + kAppW + "\";\nInstType = {\"Full\"};\n"
                                             "Full = {\"game.exe\"};\nImage = \"pic.bmp\";\n");
  fixture::WriteBytes(std::string(kSource) + "\\pic.bmp", BitmapFile());
  Responder user;
  CInstDlg dlg;
  Shown shown;
  EXPECT_EQ(fixture::RunInstaller(dlg, {"x", kSource}, [&] {
              HWND d = driver::WaitForDialog(fixture::MainCaption(kAppW));
              if (!d) return;
              shown = Measure(d);
              user.expect("インストールを中止します。よろしいですか？", IDYES);
              driver::Click(d, IDC_INST_CANCEL);
            }),
            IDCANCEL);
  user.verifyAllAnswered();
  fixture::RemoveTree(kSource);
  char line[256];
  std::snprintf(line, sizeof(line), "%d %d %d %d %d %d %d %d %d %d\n", shown.dpi, shown.windowWidth,
                shown.windowHeight, shown.bitmapWidth, shown.bitmapHeight, shown.clientWidth, shown.clientHeight,
                shown.samePixels, shown.leftRed, shown.rightBlue);
  fixture::WriteBytes(report, line);
}

TEST(PictureTest, GrowsWithTheSystemDpiAndIsTheFilesBitmapAt96) {
  SystemDpi system;
  std::vector<int> dpis = {96, 120, 144, 192};
  std::vector<Shown> shown(dpis.size());
  for (size_t i = 0; i < dpis.size(); ++i) {
    ASSERT_TRUE(SystemDpi::Set(dpis[i]));
    ASSERT_TRUE(ShowInNewProcess(dpis[i], shown[i])) << dpis[i] << " DPI";
  }
  const Shown &base = shown[0];
  EXPECT_EQ(base.samePixels, 1) << "at 96 DPI the picture is the file's bitmap, unchanged";
  for (size_t i = 0; i < dpis.size(); ++i) {
    const int dpi = dpis[i];
    const Shown &s = shown[i];
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    ASSERT_EQ(s.dpi, dpi) << "the dialog was not drawn at the system's DPI";
    EXPECT_EQ(s.bitmapWidth, MulDiv(kWidth, dpi, 96));
    EXPECT_EQ(s.bitmapHeight, MulDiv(kHeight, dpi, 96));
    EXPECT_EQ(s.windowWidth, s.bitmapWidth) << "the picture control takes the bitmap's size";
    EXPECT_EQ(s.windowHeight, s.bitmapHeight);
    EXPECT_EQ(s.leftRed, 1) << "the left half stays red";
    EXPECT_EQ(s.rightBlue, 1) << "the right half stays blue";
    // The dialog grows by its font, close to but not exactly DPI / 96; the picture keeps its share of it.
    double dialogGrowth = static_cast<double>(s.clientWidth) / base.clientWidth;
    double pictureGrowth = static_cast<double>(s.windowWidth) / base.windowWidth;
    if (dpi > 96) {
      EXPECT_GT(dialogGrowth, 1.0 + (dpi - 96) / 96.0 * 0.8) << "the dialog grows with the DPI";
    }
    EXPECT_NEAR(pictureGrowth / dialogGrowth, 1.0, 0.06)
        << "picture " << s.windowWidth << " px in a dialog of " << s.clientWidth << " px";
  }
}

}  // namespace
