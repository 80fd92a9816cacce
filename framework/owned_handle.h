#pragma once
// A kernel handle (file, pipe, process, thread) owned by one object and closed with it.
#include <windows.h>

class OwnedHandle {
 public:
  OwnedHandle() = default;
  virtual ~OwnedHandle() { reset(); }
  OwnedHandle(const OwnedHandle &) = delete;
  OwnedHandle &operator=(const OwnedHandle &) = delete;

  // For a call that hands a new handle back; whatever was held is closed first.
  HANDLE *out() {
    reset();
    return &handle_;
  }
  HANDLE get() const { return handle_; }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};
