#include "app/unattended_discs.h"

#include <windows.h>

#include "config/setup_log.h"
#include "copy/disc_id.h"
#include "framework/disc_files.h"

namespace {
std::string WithBackslash(std::string folder) {
  if (!folder.empty() && DiscNameStart(folder) != folder.size()) folder += '\\';
  return folder;
}

// The disc in folder is the one whose ID is id, recognised as the disc request recognises it.
bool FolderHoldsDisc(const std::string &folder, const std::string &id) {
  std::string line;
  return ReadDiscIdLine((folder + "disc.id").c_str(), line) && DiscIdLineMatches(line, id);
}

bool IsDriveFolder(const std::string &folder) {
  return folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\' &&
         ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
}
}  // namespace

UnattendedDiscs::UnattendedDiscs(const std::string &gameFolder, const std::string &dataFolder)
    : gameFolder_(WithBackslash(gameFolder)), dataFolder_(WithBackslash(dataFolder)) {}

std::string UnattendedDiscs::bringDisc(int which, const std::string &id) {
  const char *name = which == 1 ? "ゲームディスク" : "データディスク";
  std::string found;
  if (which == 1) {
    // The installer may sit in a folder of its disc, whose disc.id is in the root.
    if (FolderHoldsDisc(gameFolder_, id) || (IsDriveFolder(gameFolder_) && FolderHoldsDisc(gameFolder_.substr(0, 3), id)))
      found = gameFolder_;
  } else if (!dataFolder_.empty()) {
    if (FolderHoldsDisc(dataFolder_, id)) found = dataFolder_;
  } else {
    // As the player would put it in: the disc's root in a CD-ROM drive, the installer's folder on it
    // at the same place as on the game disc.
    const std::string onDisc = IsDriveFolder(gameFolder_) ? gameFolder_.substr(3) : std::string();
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    for (char letter = 'A'; letter <= 'Z' && found.empty(); ++letter) {
      const std::string root = std::string(1, letter) + ":\\";
      if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) continue;
      if (FolderHoldsDisc(root, id)) found = root + onDisc;
    }
    SetErrorMode(previous);
  }
  if (found.empty()) {
    setupLog.print("%sが見つかりません (disc.id: %s)\n", name, id.c_str());
  } else {
    setupLog.print("%s: %s\n", name, found.c_str());
  }
  return found;
}
