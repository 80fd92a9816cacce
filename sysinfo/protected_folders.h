#pragma once
// Folders of the system that no uninstallation may remove or empty: the Windows and system folders,
// Program Files, the start menu, desktop, documents and application-data folders of all users and
// of the current user, the profiles, the temporary folder.
#include <string>
#include <vector>

// Every such folder the system names on this machine (without trailing backslash).
std::vector<std::string> ProtectedFolders();

// True when folder is no place for an installation to be removed from: not a full path on a drive,
// a drive root, or one of the protected folders or a folder above one; judged by the long names (8.3
// names expanded) and by where a link on the way leads.
bool IsProtectedFolder(const std::string &folder);
