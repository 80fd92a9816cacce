#include "copy/copy_job.h"

#include <map>
#include <string>
#include <vector>

#include "copy/reader.h"
#include "copy/writer.h"
#include "framework/disc_files.h"

DWORD getFileSizeKB(const char *path) {
  HANDLE file = CreateDiscFile(path, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE && error != NO_ERROR) return 0;
  return (high << 22) + (low >> 10);
}

namespace {
// ASCII letters in upper case, double-byte characters whole: names as the file system compares them.
std::string FoldCase(const std::string &name) {
  std::string folded = name;
  for (char *p = &folded[0]; *p != '\0'; p = const_cast<char *>(NextDiscChar(p)))
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return folded;
}

using SizeListing = std::map<std::string, DWORD>;

// KB of every file directly in folder, by folded name; empty when the folder cannot be listed.
SizeListing ListSizesKB(const std::string &folder) {
  SizeListing sizes;
  std::vector<DiscFolderEntry> entries;
  ListDiscFolder(folder, entries);
  for (const DiscFolderEntry &entry : entries)
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      sizes[FoldCase(entry.name)] = static_cast<DWORD>(entry.size >> 10);  // wraps modulo 2^32
  return sizes;
}
}  // namespace

DWORD CopyJob::sumEntrySizesKB(const char *sourceFolder, const InstTypeInfo &type) {
  std::string folder = sourceFolder != nullptr ? sourceFolder : "";
  // One listing per folder instead of opening every file: thousands of entries cost a few listings.
  std::map<std::string, SizeListing> listings;
  DWORD total = 0;
  for (const std::string &entry : type.entries) {
    std::string path = appendPath(folder, entry);
    size_t nameStart = DiscNameStart(path);
    std::string name = path.substr(nameStart);
    if (nameStart == 0 || name.empty() || name.find_first_of("*?") != std::string::npos) {
      total += getFileSizeKB(path.c_str());
      continue;
    }
    std::string entryFolder = path.substr(0, nameStart);
    auto listing = listings.find(entryFolder);
    if (listing == listings.end()) listing = listings.emplace(entryFolder, ListSizesKB(entryFolder)).first;
    auto size = listing->second.find(FoldCase(name));
    if (size != listing->second.end()) total += size->second;
  }
  return total;
}

bool CopyJob::copyFileTimes(HANDLE source, HANDLE dest) {
  FILETIME created, accessed, written;
  if (!GetFileTime(source, &created, &accessed, &written)) return false;
  return SetFileTime(dest, &created, &accessed, &written) != FALSE;
}

namespace {
// The system's basic file information (class 0 of the by-handle calls); the headers declare it only
// for newer targets than this image's.
struct BasicFileInfo {
  LARGE_INTEGER creationTime;
  LARGE_INTEGER lastAccessTime;
  LARGE_INTEGER lastWriteTime;
  LARGE_INTEGER changeTime;
  DWORD attributes;
};
const int kBasicInfoClass = 0;
using ByHandleInfoCall = BOOL(WINAPI *)(HANDLE, int, void *, DWORD);

// Newer systems only: looked up once, so that the image still loads where they are missing.
struct BasicInfoCalls {
  BasicInfoCalls() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return;
    get = reinterpret_cast<ByHandleInfoCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetFileInformationByHandleEx")));
    set = reinterpret_cast<ByHandleInfoCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetFileInformationByHandle")));
  }
  ByHandleInfoCall get = nullptr;
  ByHandleInfoCall set = nullptr;
};
}  // namespace

bool CopyJob::copyTimesAndAttributes(HANDLE source, HANDLE dest) {
  static const BasicInfoCalls calls;
  if (calls.get == nullptr || calls.set == nullptr) return false;
  BasicFileInfo info;
  if (!calls.get(source, kBasicInfoClass, &info, sizeof(info))) return false;
  // The same outcome as copyFileTimes and copyAttributes, in one call on the open file instead of
  // four, two of them by name: with thousands of small files that is most of the time between files.
  info.changeTime.QuadPart = 0;  // 0: left as the file system keeps it
  info.attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (info.attributes == 0) info.attributes = FILE_ATTRIBUTE_NORMAL;  // 0 would leave them as they are
  return calls.set(dest, kBasicInfoClass, &info, sizeof(info)) != FALSE;
}

void CopyJob::finishCopiedFile(Reader *reader, Writer *writer) {
  if (copyTimesAndAttributes(reader->getHandle(), writer->getHandle())) {
    reader->close();
    writer->close();
    return;
  }
  copyFileTimes(reader->getHandle(), writer->getHandle());
  reader->close();
  writer->close();
  copyAttributes(reader->getPath(), writer->getPath());
}

bool CopyJob::copyAttributes(const char *source, const char *dest) {
  DWORD attributes = GetDiscFileAttributes(source);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // A file from a read-only disc must stay writable where it is installed.
  attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  return SetFileAttributesA(dest, attributes) != FALSE;
}
