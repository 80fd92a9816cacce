#pragma once
// What a Reader and a Writer share: the open file's handle, its path and the block size.
#include <windows.h>

class FileBase {
 public:
  FileBase(const char *path, DWORD blockSize);
  virtual ~FileBase();  // closes the handle when one is open
  FileBase(const FileBase &) = delete;
  FileBase &operator=(const FileBase &) = delete;

  // The path given to the constructor, cut to at most 259 characters.
  virtual const char *getPath() const = 0;
  // The open file, or null when the object is not open.
  virtual HANDLE getHandle() const;
  // Closes the file; getHandle() is null afterwards.
  void close();

 protected:
  DWORD blockSize_;
  HANDLE handle_ = nullptr;  // never INVALID_HANDLE_VALUE
  // Bytes transferred so far: where a failed block starts again. Kept here rather than asked of the
  // system before every block, since only this object moves the file's pointer (share mode 0).
  ULONGLONG position_ = 0;
  char path_[261];
};
