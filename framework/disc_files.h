#pragma once
// Files on the install disc are named by inst.inf, whose text is cp932 whatever the system's code page.
// A path on the disc (the source folder joined with an entry, inst.inf, disc.id, readme.1st, the picture)
// is therefore kept as cp932 text and, on the NT family, opened through the wide functions: a disc that
// gives Unicode names (a Joliet CD, a folder) is read with its Japanese names on every system. On the 95
// family, whose wide functions are stubs, the bytes go to the A functions as they are.
//
// The destination is another matter: it keeps the system's code page (see framework/ui_text.h), since
// the game, an ANSI program, looks its files up with the bytes of inst.inf.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// The character after p in a cp932 text (a double-byte character is stepped over whole).
const char *NextDiscChar(const char *p);
// Start of the name after the last backslash of a cp932 path (0 when there is none).
size_t DiscNameStart(const std::string &path);

// A path of the system as disc text: cp932 where every character has one, else the path's short form
// when that has; empty when neither can be written in cp932.
std::string DiscPathFromWide(const std::wstring &path);
// The same for a path in the system's code page (a command-line argument, say).
std::string DiscPathFromSystem(const std::string &path);
// The folder of this program's own file, ending in a backslash, as disc text.
std::string DiscFolderOfProgram();
// A disc path as the wide functions take it.
std::wstring WideFromDiscPath(const std::string &path);

// The file functions the installer needs on the disc, each the like-named system function.
HANDLE CreateDiscFile(const std::string &path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
DWORD GetDiscFileAttributes(const std::string &path);
std::FILE *OpenDiscStream(const std::string &path, const char *mode);
HANDLE LoadDiscImage(const std::string &path, UINT type, UINT flags);
// Copies a disc file to a path of the system (its code page's bytes).
bool CopyDiscFile(const std::string &discPath, const std::string &systemPath, bool failIfExists);

struct DiscFolderEntry {
  std::string name;  // cp932; a name that has no cp932 spelling is left out
  DWORD attributes;
  ULONGLONG size;
};
// Every entry directly in folder (a disc path ending in a backslash); false when it cannot be listed.
bool ListDiscFolder(const std::string &folder, std::vector<DiscFolderEntry> &entries);
