#pragma once
// Rules on path texts (cp932 bytes), to decide what a recorded path may name before anything is
// removed. Only the text is judged: nothing here asks the file system.
#include <string>
#include <vector>

// The parts of a path between separators ('\' or '/', never the second byte of a double-byte
// character); empty parts are kept, so "a\\b" gives "a", "", "b".
std::vector<std::string> PathParts(const std::string &path);

// A comparable form: '/' as '\', single-byte letters in upper case, no trailing backslash except
// after a drive ("C:\").
std::string PathKey(const std::string &path);

// Whether two paths are the same text for the file system (letter case and '/' ignored, a trailing
// backslash ignored).
bool SamePath(const std::string &a, const std::string &b);

// Whether path lies strictly below folder, judged by the text as SamePath does.
bool IsBelow(const std::string &path, const std::string &folder);

// A relative path that stays inside the folder it is joined to: not empty, no drive, not starting
// with a separator, and no empty part, nor one of only dots and blanks ("..", ". .").
bool IsContainedRelativePath(const std::string &value);

// A file name without any folder: not empty, no separator, no drive colon, not "." or "..".
bool IsBareFileName(const std::string &value);

// A full path on a drive ("C:\..."), with no empty or dots-only part after the drive.
bool IsPlainAbsolutePath(const std::string &value);

// The folder that holds path (no trailing backslash); empty when path has no separator.
std::string ParentFolder(const std::string &path);

// Whether the path's last part ends in ext (single-byte letters in any case), e.g. ".lnk".
bool HasExtension(const std::string &path, const char *ext);
