#pragma once
// A registry key below HKEY_LOCAL_MACHINE whose rights a test narrows: the DACL grants the token's
// Administrators group only some rights (and may refuse some outright), set through a handle held with
// every right from before, which also puts full control back at the end so that the key can be removed.
#include <windows.h>

class KeyRights {
 public:
  explicit KeyRights(const char *subkey);  // creates the key when missing
  virtual ~KeyRights();
  KeyRights(const KeyRights &) = delete;
  KeyRights &operator=(const KeyRights &) = delete;

  // True when the key now holds that DACL.
  bool apply(DWORD granted, DWORD denied);

 private:
  HKEY key_ = nullptr;
  BYTE admins_[SECURITY_MAX_SID_SIZE] = {};
};
