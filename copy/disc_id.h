#pragma once
// The identification file in a disc's root and the rule by which a disc is recognised: the first line of
// disc.id, read in text mode up to 254 characters with its line break kept, equals the disc's ID byte for
// byte. So the file holds the bare ID; an ID followed by a line break names no disc.
#include <string>

// The first line of the file at path as the disc check reads it; false when it cannot be opened or is empty.
bool ReadDiscIdLine(const char *path, std::string &line);

// Whether a line read by ReadDiscIdLine recognises the disc whose ID is id.
bool DiscIdLineMatches(const std::string &line, const std::string &id);
