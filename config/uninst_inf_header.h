#pragma once
// The first line of every uninst.inf, written by the installer and again by an uninstaller that
// keeps the file for what it could not remove yet.
extern const char kUninstInfHeader[];
