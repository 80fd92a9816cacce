#include "uninst/remover.h"

#include <shlwapi.h>

#include <algorithm>

#include "config/reg_key.h"
#include "config/shared_count.h"
#include "framework/prompt.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/protected_folders.h"
#include "uninst/uninst_texts.h"

namespace {

bool keyIsEmpty(HKEY key) {
  DWORD subkeys = 0, values = 0;
  return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

bool isMissing(LONG result) { return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND; }

void addOnce(std::vector<std::string> &list, const std::string &item) {
  for (const std::string &known : list)
    if (SamePath(known, item)) return;
  list.push_back(item);
}

}  // namespace

bool Remover::isLink(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string Remover::linkOnTheWay(const std::string &path, const std::string &top) {
  if (isLink(path)) return path;
  return linkAbove(path, top);
}

std::string Remover::linkAbove(const std::string &path, const std::string &top) {
  // The folders between top and path, outermost first; each is asked once per run.
  std::vector<std::string> folders;
  for (std::string folder = ParentFolder(path); IsBelow(folder, top); folder = ParentFolder(folder))
    folders.push_back(folder);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    const std::string key = PathKey(*it);
    auto known = folderIsLink_.find(key);
    if (known == folderIsLink_.end()) known = folderIsLink_.emplace(key, isLink(*it)).first;
    if (known->second) return *it;
  }
  return std::string();
}

Remover::Outcome Remover::deleteFile(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return isMissing(static_cast<LONG>(GetLastError())) ? GONE : FAILED;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return LINK;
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
    if (outcome == LINK) {
      // The installation made no link: it stays, and so does what it leads to.
      addOnce(links_, path);
      return true;
    }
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

bool Remover::removeFileBelow(const std::string &path, const std::string &top) {
  // A link on the way leads out of the installation: nothing behind it is the installation's.
  const std::string link = top.empty() ? std::string() : linkAbove(path, top);
  if (!link.empty()) {
    addOnce(links_, link);
    return true;
  }
  return removeFile(path);
}

void Remover::removeFolders(const std::string &from, const std::string &stop, bool guarded) {
  // Up to, not including, stop; a folder that is not empty ends the walk, since all above hold it.
  for (std::string folder = from; IsBelow(folder, stop); folder = ParentFolder(folder)) {
    if (!PathFileExistsA(folder.c_str())) continue;  // gone already
    if (isLink(folder)) {
      addOnce(links_, folder);
      return;
    }
    if (guarded && IsProtectedFolder(folder)) return;
    if (!RemoveDirectoryA(folder.c_str())) return;
    ++removed_;
  }
}

bool Remover::removeSystemFile(const std::string &path) {
  DWORD count = SharedFileCount(path);
  if (count == 0) {
    // Nothing says an installation put it there: it may be the system's own.
    if (PathFileExistsA(path.c_str())) addOnce(uncounted_, path);
    return true;
  }
  if (count > 1) {
    // Another installation still uses it.
    if (SetSharedFileCount(path, count - 1)) {
      systemFileReleased_ = true;
      ++removed_;
    } else {
      left_.push_back(path);
    }
    return true;
  }
  // The last user: the file goes, then its count; a file that stays keeps its count.
  const size_t leftBefore = left_.size();
  const bool goOn = removeFile(path);
  if (left_.size() == leftBefore && ForgetSharedFile(path)) systemFileReleased_ = true;
  return goOn;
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
    case STEP_FILE:
    case STEP_UNINST_INF:
    case STEP_UNINSTALLER:
      return removeFileBelow(step.path, step.stop);
    case STEP_SHORTCUT:
      return removeFile(step.path);
    case STEP_SYSTEM_FILE:
      return removeSystemFile(step.path);
    case STEP_PROGRAM_GROUP:
      removeFolders(step.path, step.stop, false);
      return true;
    case STEP_FOLDER: {
      // Only the folder itself: each folder the installation made is a step of its own.
      const std::string link = linkOnTheWay(step.path, step.stop);
      if (!link.empty())
        addOnce(links_, link);
      else if (PathFileExistsA(step.path.c_str()) && RemoveDirectoryA(step.path.c_str()))
        ++removed_;
      return true;
    }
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
      removeFolders(step.path, step.stop, true);
      return true;
  }
  return true;
}
