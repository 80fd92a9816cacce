#pragma once
// What a registry key or one of its values held, as journal fields, so that a change the installer is
// about to make can be undone exactly: the values with their types and bytes, or that the key (and which
// of the keys above it) did not exist.
#include <windows.h>

#include <string>
#include <vector>

// The key root\subkey: its values, or, when it does not exist, the deepest key above it that does.
std::vector<std::string> SnapshotKey(HKEY root, const std::string &subkey);
// Gives the key the values of the snapshot again (values added since are deleted); a key that did not
// exist is deleted with the keys above it that did not exist either, each only when no other key is in
// it (one that holds another program's key now stays, without values). True when the key is as
// it was, but for other programs' keys.
bool RestoreKey(HKEY root, const std::string &subkey, const std::vector<std::string> &snapshot);

// One value of root\subkey: its type and bytes, or that it did not exist.
std::vector<std::string> SnapshotValue(HKEY root, const std::string &subkey, const std::string &name);
bool RestoreValue(HKEY root, const std::string &subkey, const std::string &name,
                  const std::vector<std::string> &snapshot);

// "HKLM", "HKCU" for the two roots the installer writes; null for another.
const char *RootName(HKEY root);
HKEY RootNamed(const std::string &name);
