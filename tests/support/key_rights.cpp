/*
 * KeyRights opens or creates the key with every right and builds the Administrators SID once.
 * apply replaces the key's DACL with an optional deny entry followed by an allow entry for that
 * SID. The destructor applies full access with nothing denied before closing, so the key can be
 * removed afterwards.
 */
#include "tests/support/key_rights.h"

KeyRights::KeyRights(const char *subkey) {
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  DWORD size = sizeof admins_;
  CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_, &size);
}

KeyRights::~KeyRights() {
  if (key_ == nullptr) return;
  apply(KEY_ALL_ACCESS, 0);
  RegCloseKey(key_);
}

bool KeyRights::apply(DWORD granted, DWORD denied) {
  if (key_ == nullptr) return false;
  BYTE buffer[512];
  ACL *acl = reinterpret_cast<ACL *>(buffer);
  if (!InitializeAcl(acl, sizeof buffer, ACL_REVISION)) return false;
  // The deny entry goes in first so that it is checked before the allow entry and so overrides it.
  if (denied != 0 && !AddAccessDeniedAce(acl, ACL_REVISION, denied, admins_)) return false;
  if (!AddAccessAllowedAce(acl, ACL_REVISION, granted, admins_)) return false;
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
  if (!SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) return false;
  return RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
}
