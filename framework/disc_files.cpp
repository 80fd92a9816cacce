/*
 * Keeps disc paths as cp932 bytes and opens disc files with them. On the 95 family, where
 * UseWideTexts is false, each function hands the bytes to the A function unchanged. Otherwise the
 * path is widened from code page 932 and the W function is used. In the other direction,
 * ExactDiscText accepts a wide name only when its cp932 bytes convert back to the same wide text,
 * so a name is refused rather than altered.
 */
#include "framework/disc_files.h"

#include "framework/ui_text.h"

namespace {
const UINT kDiscCodePage = 932;

std::wstring WideFromDisc(const std::string &text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // With a null buffer the call only measures the wide length needed; a conversion that fails
  // gives 0 and an empty result.
  const int length = MultiByteToWideChar(kDiscCodePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(kDiscCodePage, 0, text.data(), size, &wide[0], length);
  return wide;
}

// wide in cp932, when every character has a cp932 spelling that reads back as the same character.
bool ExactDiscText(const std::wstring &wide, std::string &text) {
  text.clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // With WC_NO_BEST_FIT_CHARS and usedDefault, a character that has no cp932 spelling reports
  // failure instead of becoming a look-alike or the default character.
  const int length =
      WideCharToMultiByte(kDiscCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return false;
  text.assign(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(kDiscCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, &text[0], length, nullptr, nullptr);
  // Only bytes that read back as exactly wide are kept; on a mismatch text is cleared, so the
  // caller never sees a partial conversion.
  if (WideFromDisc(text) == wide) return true;
  text.clear();
  return false;
}
}  // namespace

const char *NextDiscChar(const char *p) {
  if (*p == '\0') return p;
  // A lead byte that is followed by the terminating zero is stepped over alone, so the walk never
  // passes the end.
  if (IsDBCSLeadByteEx(kDiscCodePage, static_cast<BYTE>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

size_t DiscNameStart(const std::string &path) {
  size_t start = 0;
  // Stepping by whole characters matters because a cp932 trail byte can be 0x5C, the backslash
  // byte. For example, "a\b.txt" gives start 2.
  for (const char *p = path.c_str(); *p != '\0'; p = NextDiscChar(p))
    if (*p == '\\') start = static_cast<size_t>(p - path.c_str()) + 1;
  return start;
}

std::string DiscPathFromWide(const std::wstring &path) {
  std::string text;
  if (ExactDiscText(path, text)) return text;
  // A folder with a character cp932 lacks (a player's copy of the disc below "Café", say): its short
  // form, where the volume keeps one, is plain ASCII.
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return std::string();
  std::wstring shortPath(length, L'\0');
  const DWORD got = GetShortPathNameW(path.c_str(), &shortPath[0], length);
  if (got == 0 || got >= length) return std::string();
  shortPath.resize(got);
  return ExactDiscText(shortPath, text) ? text : std::string();
}

std::string DiscPathFromSystem(const std::string &path) {
  if (!UseWideTexts()) return path;
  return DiscPathFromWide(WideFromPath(path));
}

std::string DiscFolderOfProgram() {
  if (!UseWideTexts()) {
    char file[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, file, MAX_PATH);
    // A length equal to MAX_PATH means the name was cut short, so it is refused rather than used
    // truncated.
    if (length == 0 || length >= MAX_PATH) return std::string();
    const std::string path(file, length);
    return path.substr(0, DiscNameStart(path));
  }
  wchar_t file[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::wstring folder(file, length);
  folder.erase(folder.find_last_of(L'\\') + 1);  // npos + 1: nothing is left
  return DiscPathFromWide(folder);
}

std::wstring WideFromDiscPath(const std::string &path) { return WideFromDisc(path); }

HANDLE CreateDiscFile(const std::string &path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  if (!UseWideTexts()) return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  return CreateFileW(WideFromDisc(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

DWORD GetDiscFileAttributes(const std::string &path) {
  if (!UseWideTexts()) return GetFileAttributesA(path.c_str());
  return GetFileAttributesW(WideFromDisc(path).c_str());
}

std::FILE *OpenDiscStream(const std::string &path, const char *mode) {
  if (!UseWideTexts()) return std::fopen(path.c_str(), mode);
  std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(WideFromDisc(path).c_str(), wideMode.c_str());
}

HANDLE LoadDiscImage(const std::string &path, UINT type, UINT flags) {
  if (!UseWideTexts()) return LoadImageA(nullptr, path.c_str(), type, 0, 0, flags);
  return LoadImageW(nullptr, WideFromDisc(path).c_str(), type, 0, 0, flags);
}

bool CopyDiscFile(const std::string &discPath, const std::string &systemPath, bool failIfExists) {
  if (!UseWideTexts()) return CopyFileA(discPath.c_str(), systemPath.c_str(), failIfExists) != FALSE;
  // The destination is widened from the system's code page, not from cp932.
  return CopyFileW(WideFromDisc(discPath).c_str(), WideFromPath(systemPath).c_str(), failIfExists) != FALSE;
}

bool ListDiscFolder(const std::string &folder, std::vector<DiscFolderEntry> &entries) {
  entries.clear();
  if (!UseWideTexts()) {
    WIN32_FIND_DATAA found;
    // The folder must end in a backslash. The "*" pattern can also return the "." and ".."
    // entries.
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
      // The size is joined from its halves; high 1 and low 0 give 4294967296.
      const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      entries.push_back(DiscFolderEntry{found.cFileName, found.dwFileAttributes, size});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((WideFromDisc(folder) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    std::string name;
    // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves past the
    // skipped name.
    if (!ExactDiscText(found.cFileName, name)) continue;  // inst.inf cannot name it
    const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entries.push_back(DiscFolderEntry{name, found.dwFileAttributes, size});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}
