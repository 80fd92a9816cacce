#pragma once
// The messages and questions of the start-up and the start button. A guided run shows them; an
// unattended run writes the same words into its log, with the answer it gave or the reason it ended.
#include <string>

struct StartText {
  const char *caption;
  std::string text;
};

// Installation information exists: continue? (appNameW: the product's display name)
StartText ReinstallQuestion(const std::string &appNameW);
// Installation information exists but the program it names cannot be started: continue?
StartText InstalledProgramMissingQuestion(const std::string &appNameW);
// An additional installation without the installation it extends.
StartText NoInstallationToExtend();
// An additional installation whose required folders are missing.
StartText AdditiveRequirementsMissing();
// The start button's confirmation.
StartText StartQuestion();
// The drive may lack the space needed: force the installation?
StartText ForceQuestion();
// The destination folder is too long (folder: a path in the system's code page).
StartText FolderTooLong(const std::string &folder);
// Why checkDrivePath refused the destination (its reason, DRIVE_PATH_*).
StartText DrivePathRefused(int reason);
