#pragma once
// Which install folder an uninstaller program belongs to. It usually lies in the install folder
// beside uninst.inf, but `Uninstaller` may name it in a folder below (tools\uninst.exe).
#include <string>

// The uninstaller's own folder when that holds uninst.inf; else the nearest folder above it whose
// uninst.inf names this very program as its `Uninstaller`; else its own folder. Long names.
std::string FindInstallFolder(const std::string &programPath);
