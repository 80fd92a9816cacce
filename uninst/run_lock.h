#pragma once
// One uninstallation per install folder at a time. The lock is a named object that the original
// creates and its temporary copy inherits, so it lasts until the copy, which does the removal, ends.
#include <string>

#include "framework/owned_handle.h"

class RunLock {
 public:
  RunLock() = default;
  virtual ~RunLock() = default;
  RunLock(const RunLock &) = delete;
  RunLock &operator=(const RunLock &) = delete;

  // False when another uninstallation of installFolder holds it.
  bool take(const std::string &installFolder);

 private:
  OwnedHandle handle_;
};
