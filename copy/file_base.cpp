/*
 * Holds a file's path and block size, and closes its handle once, on close() or destruction.
 */
#include "copy/file_base.h"

FileBase::FileBase(const char *path, DWORD blockSize) : blockSize_(blockSize) {
  lstrcpynA(path_, path, 260);
}

FileBase::~FileBase() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

HANDLE FileBase::getHandle() const { return handle_; }

void FileBase::close() {
  if (handle_ != nullptr) CloseHandle(handle_);
  // Null again, so the destructor does not close the handle a second time.
  handle_ = nullptr;
}
