#include "app/unattended_options.h"

#include <cwctype>
#include <vector>

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Upper(std::wstring text) {
  for (wchar_t &c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Starts with prefix, ASCII letters compared without case.
bool StartsWithNoCase(const std::wstring &text, size_t at, const wchar_t *prefix) {
  for (size_t i = 0; prefix[i] != L'\0'; ++i) {
    if (at + i >= text.size() || std::towupper(text[at + i]) != std::towupper(prefix[i])) return false;
  }
  return true;
}

std::wstring Trimmed(const std::wstring &text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

struct Word {
  std::wstring text;  // quotes removed
  std::wstring raw;   // as written, for messages
};
}  // namespace

bool UnattendedOptions::parse(const std::wstring &line) {
  *this = UnattendedOptions();
  size_t at = 0;
  // The program's own name: quoted, or up to the first blank.
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at < line.size() && line[at] == L'"') {
    size_t close = line.find(L'"', at + 1);
    at = close == std::wstring::npos ? line.size() : close + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) ++at;

  std::vector<Word> words;
  bool hasFolder = false;
  std::wstring folderText;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) break;
    if (StartsWithNoCase(line, at, L"/D=")) {
      hasFolder = true;
      folderText = Trimmed(line.substr(at + 3));
      // Quoted by habit: the quotes are no part of a folder's name.
      if (folderText.size() >= 2 && folderText.front() == L'"' && folderText.back() == L'"')
        folderText = folderText.substr(1, folderText.size() - 2);
      break;
    }
    Word word;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      wchar_t c = line[at++];
      word.raw += c;
      if (c == L'"') {
        quoted = !quoted;
      } else {
        word.text += c;
      }
    }
    // A program that quotes every argument with a blank (Wine's wine, a script's exec) hands over /D=
    // as one quoted word: the folder all the same, and still the last word.
    if (StartsWithNoCase(word.text, 0, L"/D=")) {
      hasFolder = true;
      folderText = word.text.substr(3);
      while (at < line.size() && IsBlank(line[at])) ++at;
      if (at < line.size()) error = L"/D= は最後に指定してください";
      break;
    }
    words.push_back(word);
  }

  bool silent = false;
  for (const Word &word : words)
    if (Upper(word.text) == L"/S") silent = true;
  if (!silent) return false;

  // Such quoting doubles a backslash before the closing quote; a folder ends in one.
  auto oneFinalBackslash = [](std::wstring &path) {
    while (path.size() >= 2 && path[path.size() - 1] == L'\\' && path[path.size() - 2] == L'\\') path.pop_back();
  };
  oneFinalBackslash(folderText);
  folder.given = hasFolder;
  folder.value = folderText;
  if (hasFolder && folderText.empty()) error = L"/D= にフォルダが指定されていません";
  struct Named {
    const wchar_t *name;
    OptionValue *value;  // null: a switch
    bool *flag;
  };
  bool seenSilent = false;
  const Named known[] = {
      {L"/S", nullptr, &seenSilent},          {L"/TYPE", &type, nullptr},
      {L"/DATA", &data, nullptr},             {L"/GROUP", &group, nullptr},
      {L"/LOG", &log, nullptr},               {L"/CURRENTUSER", nullptr, &currentUser},
      {L"/NODESKTOP", nullptr, &noDesktop},   {L"/NOSHORTCUTS", nullptr, &noShortcuts},
  };
  // Every word is read, so that /LOG is honoured even on a line with a mistake: the log then says which.
  auto fault = [this](const std::wstring &what) {
    if (error.empty()) error = what;
  };
  for (const Word &word : words) {
    const size_t equals = word.text.find(L'=');
    const std::wstring name = Upper(word.text.substr(0, equals));
    const Named *found = nullptr;
    for (const Named &each : known)
      if (name == each.name) found = &each;
    if (found == nullptr) {
      fault(L"不明なオプションです: " + word.raw);
    } else if (found->value == nullptr) {
      if (equals != std::wstring::npos) fault(L"値をとらないオプションです: " + word.raw);
      else if (*found->flag) fault(L"オプションが二度指定されています: " + word.raw);
      else *found->flag = true;
    } else if (equals == std::wstring::npos || equals + 1 == word.text.size()) {
      fault(L"オプションに値がありません: " + word.raw);
    } else if (found->value->given) {
      fault(L"オプションが二度指定されています: " + word.raw);
    } else {
      found->value->given = true;
      found->value->value = word.text.substr(equals + 1);
      oneFinalBackslash(found->value->value);
    }
  }
  return true;
}
