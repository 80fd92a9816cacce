#pragma once
// The size the installer counts for a file: whole KB, rounded down.
#include <windows.h>

// Size of the file on the disc (a cp932 path, see framework/disc_files.h) in whole KB (rounded down); 0
// when it cannot be opened with share mode 0.
DWORD getFileSizeKB(const char *path);
