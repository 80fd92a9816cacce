#pragma once
// Moving a file that an installation is about to replace out of the way, in its own folder, so that
// it can be put back exactly as it was (bytes, attributes, times) or dropped once the copy is complete.
#include <windows.h>

#include <string>

// The file at `path` as it was when it was set aside.
struct SetAsideFile {
  std::string path;   // where it belongs
  std::string aside;  // where it waits: "<name>.instbak" beside it, numbered when that name is taken
  WIN32_FILE_ATTRIBUTE_DATA data = {};
};

// Renames path to a free set-aside name in the same folder. False, and nothing changed, when the file
// cannot be renamed (held open elsewhere, say) or no free name fits a path buffer.
bool SetAside(const std::string &path, SetAsideFile &out);
// Renames the file back to its place, which must be free, and gives it its times and attributes again.
bool PutBack(const SetAsideFile &file);
// Deletes the set-aside file, read-only or not.
bool DropSetAside(const SetAsideFile &file);
