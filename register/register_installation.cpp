// The registration of a completed copy, the same whether a player clicked through it or a command line
// gave the answers. The caller then commits the journal, or undoes the whole run.
#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "app/inst_settings.h"
#include "config/reg_ctrl.h"

RegistrationResult InstSettings::registerInstallation(const char *instDir, const std::string &sourceFolder,
                                                      bool additive, const RegistrationChoices &choices) {
  RegistrationResult result;
  if (!additive) {
    if (choices.shortcuts) {
      registerStartMenu(instDir, choices.programGroup.c_str(), choices.desktopShortcut, choices.allUsers);
    }
    result.entryWritten = registerUninstInfo(instDir);
    std::string productKey = "SOFTWARE\\" + inf.get("VenderName", 0) + "\\" + inf.get("AppName", 0);
    result.productKeyWritten = false;
    if (journal.keyToChange(HKEY_LOCAL_MACHINE, productKey)) {
      RegCtrl product;
      const bool opened = product.open(productKey.c_str(), MODE_UPDATE, HKEY_LOCAL_MACHINE);
      const bool set = opened && product.set("setup_data", instDir);
      result.productKeyWritten = product.close(true) && set;
    }
    // Only a completed installation puts a file into the Windows folder, recorded in uninst.inf below.
    copyWindowsFile(sourceFolder, instDir);
  } else {
    registerUninstInfo(instDir);  // adds this installation's KB to the entry's size
  }
  // An additional installation only extends the file of the first one: without one there is nothing to miss.
  bool uninstInfExpected = !additive || PathFileExistsA((std::string(instDir) + "uninst.inf").c_str());
  result.uninstInfWritten = writeUninstInf(instDir) || !uninstInfExpected;
  return result;
}
