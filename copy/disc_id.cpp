#include "copy/disc_id.h"

#include <cstdio>
#include <cstring>

#include "framework/disc_files.h"

bool ReadDiscIdLine(const char *path, std::string &line) {
  line.clear();
  if (path == nullptr) return false;
  FILE *file = OpenDiscStream(path, "r");
  if (file == nullptr) return false;
  char text[256] = {};
  const bool read = std::fgets(text, 255, file) != nullptr;  // at most 254 characters
  std::fclose(file);
  if (!read) return false;
  line.assign(text, std::strlen(text));
  return !line.empty();
}

bool DiscIdLineMatches(const std::string &line, const std::string &id) {
  // An unreadable or empty file matches nothing, not even an empty ID.
  return !line.empty() && line == id;
}
