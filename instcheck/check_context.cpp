#include "instcheck/check_context.h"

#include <windows.h>

#include "copy/append_path.h"

CheckContext::CheckContext(const InfCtrl &store, const InfRecord &lines, const std::string &game,
                           const std::string &data, Findings &out)
    : inf(store), record(lines), gameDisc(game), dataDisc(data), findings(out) {
  typeNames = values("InstType");
}

std::vector<std::string> CheckContext::values(const std::string &key) const {
  std::vector<std::string> list;
  const int count = inf.count(key.c_str());
  for (int i = 0; i < count; ++i) list.push_back(inf.get(key.c_str(), i));
  return list;
}

std::string CheckContext::onDisc(const std::string &folder, const std::string &name) {
  const std::string path = appendPath(folder, name);
  return path.size() < MAX_PATH ? path : std::string();
}

bool CheckContext::isOnDisc(const std::string &folder, const std::string &name) {
  if (folder.empty()) return false;
  const std::string path = onDisc(folder, name);
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Quoted(const std::string &text) {
  const size_t kLongest = 80;
  if (text.size() <= kLongest) return "「" + text + "」";
  size_t end = 0;
  while (end < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    const size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (end + width > kLongest) break;
    end += width;
  }
  return "「" + text.substr(0, end) + "…」";
}

std::string Number(long long value) { return std::to_string(value); }
