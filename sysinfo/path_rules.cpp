#include "sysinfo/path_rules.h"

#include <windows.h>

#include <cstring>

namespace {

bool isLead(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// ".", ".." and what the system reads as them: a part of nothing but dots and blanks.
bool isDotPart(const std::string &part) { return part.find_first_not_of(". ") == std::string::npos; }

bool hasDrive(const std::string &path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Whether the text holds a single-byte colon anywhere (a drive, or a stream name).
bool hasColon(const std::string &path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (isLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == ':') return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PathParts(const std::string &path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (isLead(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      parts.back() += c;
      parts.back() += path[++i];
    } else if (isSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string PathKey(const std::string &path) {
  std::string key;
  key.reserve(path.size());
  bool lastWasSeparator = false;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (isLead(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      key += c;
      key += path[++i];
      lastWasSeparator = false;
      continue;
    }
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    key += c;
    lastWasSeparator = c == '\\';
  }
  if (lastWasSeparator && !(key.size() == 3 && key[1] == ':')) key.pop_back();
  return key;
}

bool SamePath(const std::string &a, const std::string &b) { return PathKey(a) == PathKey(b); }

bool IsBelow(const std::string &path, const std::string &folder) {
  const std::string p = PathKey(path);
  std::string f = PathKey(folder);
  if (f.empty()) return false;
  // Only a root's key ends in a separator; any other last byte 0x5C is a double-byte character's.
  const bool root = f.size() == 3 && f[1] == ':' && f[2] == '\\';
  if (!root) f += '\\';
  // The folder's key ends at a part boundary, so "C:\GAMES" is not above "C:\GAMESX".
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

bool IsContainedRelativePath(const std::string &value) {
  if (value.empty() || hasColon(value) || isSeparator(value[0])) return false;
  for (const std::string &part : PathParts(value))
    if (part.empty() || isDotPart(part)) return false;
  return true;
}

bool IsBareFileName(const std::string &value) {
  return IsContainedRelativePath(value) && PathParts(value).size() == 1;
}

bool IsPlainAbsolutePath(const std::string &value) {
  if (!hasDrive(value) || value.size() < 4 || !isSeparator(value[2])) return false;
  const std::string rest = value.substr(3);
  return IsContainedRelativePath(rest);
}

std::string ParentFolder(const std::string &path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (isLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (isSeparator(path[i])) cut = i;
  }
  if (cut == std::string::npos) return std::string();
  // "C:\x" is held by "C:\", the root keeps its backslash.
  if (cut == 2 && hasDrive(path)) return path.substr(0, 3);
  return path.substr(0, cut);
}

bool HasExtension(const std::string &path, const char *ext) {
  const std::vector<std::string> parts = PathParts(path);
  const std::string last = PathKey(parts.back());
  const std::string want = PathKey(ext);
  return last.size() > want.size() && last.compare(last.size() - want.size(), want.size(), want) == 0;
}
