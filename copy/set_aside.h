#pragma once
// Moving a file that an installation is about to replace out of the way, in its own folder, so that
// it can be put back exactly as it was (name, bytes, attributes, times) or dropped once the
// installation is complete.
#include <windows.h>

#include <string>

// The file at `path` as it was when it was set aside.
struct SetAsideFile {
  std::string path;   // where it belongs, with the case of its name as it was
  std::string aside;  // where it waits: "<name>.instbak" beside it, numbered when that name is taken
  WIN32_FILE_ATTRIBUTE_DATA data = {};
};

// Looks at the file at path and chooses a free set-aside name in its folder that fits a path buffer
// whenever path does: "<name>.instbak" (numbered when taken) or, where that is too long, the name with
// its last character replaced by "~<n>". False when there is no file or no free name.
bool ChooseSetAside(const std::string &path, SetAsideFile &out);
// Renames the file to its chosen set-aside name. False, and nothing changed, when it cannot be renamed
// (held open elsewhere, say; GetLastError tells).
bool MoveAside(const SetAsideFile &file);
// Both of the above.
bool SetAside(const std::string &path, SetAsideFile &out);
// Copies the file to a free set-aside name (as ChooseSetAside) and waits until the copy is on the disk,
// for a file about to be written over in place. False when no copy could be made (none is left).
bool CopyAside(const std::string &path, SetAsideFile &out);
// Renames the file back to its place, which must be free, and gives it its times and attributes again.
bool PutBack(const SetAsideFile &file);
// Deletes the set-aside file, read-only or not.
bool DropSetAside(const SetAsideFile &file);
// Whether the error of a failed rename says that another program holds the file open.
bool HeldByAnotherProgram(DWORD error);
