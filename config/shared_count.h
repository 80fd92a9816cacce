#pragma once
// The system's count of the installations that share a file: one REG_DWORD value per file under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs, named by the file's full path.
#include <windows.h>

#include <string>

// The key of the counts, under HKEY_LOCAL_MACHINE.
extern const char kSharedFilesKey[];

// The count of the file at path; 0 when it has none (no value, or a value that is no number).
DWORD SharedFileCount(const std::string &path);
// Sets the count of the file at path; false when it could not be written.
bool SetSharedFileCount(const std::string &path, DWORD count);
// Removes the count of the file at path (its last user is gone); false when it could not be removed.
bool ForgetSharedFile(const std::string &path);
