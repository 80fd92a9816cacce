/*
 * Derives the start-up facts both runs share from inst.inf values and from the machine: a named
 * mutex, a default folder and program group built from VenderName, AppName and AppNameW, the
 * setup_data folder read under HKEY_LOCAL_MACHINE, and a folder check below that folder. The
 * functions keep no state between calls.
 */
#include "app/install_facts.h"

#include <shlwapi.h>

#include "config/reg_ctrl.h"
#include "copy/append_path.h"
#include "sysinfo/sysinf.h"

namespace {
const char kMutexName[] = "velk_inst";
}

HANDLE TakeInstallerMutex() {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kMutexName);
  // When the mutex already exists, CreateMutexA still returns a handle and sets
  // ERROR_ALREADY_EXISTS. That handle is closed, so the caller gets a handle only when it created
  // the mutex.
  if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

std::string DefaultInstallFolder(const InfCtrl &inf) {
  return appendPath(SysInf::GetProgramFilesPath(), inf.get("VenderName", 0) + "\\" + inf.get("AppName", 0) + "\\");
}

std::string DefaultProgramGroup(const InfCtrl &inf) { return inf.get("VenderName", 0) + "\\" + inf.get("AppNameW", 0); }

std::string RegisteredInstallFolder(const InfCtrl &inf) {
  std::string installed;
  std::string productKey = "SOFTWARE\\" + inf.get("VenderName", 0) + "\\" + inf.get("AppName", 0);
  if (productKey.size() < MAX_PATH) {
    RegCtrl product;
    if (product.open(productKey.c_str(), MODE_READ, HKEY_LOCAL_MACHINE)) product.get("setup_data", installed);
    product.close(false);
  }
  return installed;
}

bool AdditiveRequirementsPresent(const InfCtrl &inf, const std::string &installedFolder) {
  bool allPresent = true;
  int count = inf.count("AdditiveRequire");
  for (int i = 0; i < count; ++i) {
    std::string required = installedFolder + inf.get("AdditiveRequire", i);
    if (required.size() >= MAX_PATH || !PathIsDirectoryA(required.c_str())) allPresent = false;
  }
  return allPresent;
}
