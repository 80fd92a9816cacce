#include "uninst/remover.h"

#include "config/reg_key.h"
#include "framework/prompt.h"
#include "sysinfo/path_rules.h"
#include "uninst/uninst_texts.h"

namespace {

bool keyIsEmpty(HKEY key) {
  DWORD subkeys = 0, values = 0;
  return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

bool isMissing(LONG result) { return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND; }

}  // namespace

Remover::Outcome Remover::deleteFile(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return isMissing(static_cast<LONG>(GetLastError())) ? GONE : FAILED;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NOT_A_FILE;
  // Files copied from a disc may keep the disc's read-only mark.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileA(path.c_str())) {
    ++removed_;
    return GONE;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes);
  return FAILED;
}

bool Remover::removeFile(const std::string &path) {
  for (;;) {
    const Outcome outcome = deleteFile(path);
    if (outcome == GONE) return true;
    if (outcome == NOT_A_FILE || silent_) {
      left_.push_back(path);
      return true;
    }
    const std::string text = RetryText(path);
    if (ShowPrompt(owner_, text.c_str(), kRetryCaption, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
      left_.push_back(path);
      return false;
    }
  }
}

void Remover::removeFolders(const std::string &from, const std::string &stop) {
  // Up to, not including, stop; a folder that is not empty ends the walk, since all above hold it.
  for (std::string folder = from; IsBelow(folder, stop); folder = ParentFolder(folder)) {
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) continue;  // gone already
    if (!RemoveDirectoryA(folder.c_str())) return;
    ++removed_;
  }
}

void Remover::removeKeyWhenEmpty(const std::string &key) {
  {
    RegKey handle;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS) return;
    if (!keyIsEmpty(handle.get())) return;
  }
  if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS) ++removed_;
}

void Remover::removeProductValue(const std::string &key, const std::string &vendorKey) {
  {
    RegKey handle;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, handle.out());
    if (opened == ERROR_SUCCESS) {
      const LONG deleted = RegDeleteValueA(handle.get(), "setup_data");
      if (deleted == ERROR_SUCCESS)
        ++removed_;
      else if (!isMissing(deleted))
        left_.push_back("HKEY_LOCAL_MACHINE\\" + key + " setup_data");
    } else if (!isMissing(opened)) {
      left_.push_back("HKEY_LOCAL_MACHINE\\" + key + " setup_data");
      return;
    }
  }
  removeKeyWhenEmpty(key);
  removeKeyWhenEmpty(vendorKey);
}

bool Remover::run(const UninstStep &step) {
  switch (step.kind) {
    case STEP_SHORTCUT:
    case STEP_FILE:
    case STEP_SYSTEM_FILE:
    case STEP_UNINST_INF:
    case STEP_UNINSTALLER:
      return removeFile(step.path);
    case STEP_PROGRAM_GROUP:
    case STEP_FILE_FOLDERS:
      removeFolders(step.path, step.stop);
      return true;
    case STEP_UNINSTALL_KEY: {
      const LONG result = RegDeleteKeyA(HKEY_LOCAL_MACHINE, step.path.c_str());
      if (result == ERROR_SUCCESS)
        ++removed_;
      else if (!isMissing(result))
        left_.push_back(StepLabel(step));
      return true;
    }
    case STEP_PRODUCT_VALUE:
      removeProductValue(step.path, step.stop);
      return true;
    case STEP_INSTALL_FOLDER:
      if (RemoveDirectoryA(step.path.c_str())) ++removed_;
      return true;
  }
  return true;
}
