#include "instcheck/findings.h"

#include <algorithm>

void Findings::add(int line, Severity severity, const std::string &text) {
  Finding found;
  found.line = line > 0 ? line : 1;
  found.severity = severity;
  found.text = text;
  items.push_back(found);
}

int Findings::count(Severity severity) const {
  int n = 0;
  for (const Finding &found : items) n += found.severity == severity ? 1 : 0;
  return n;
}

int Findings::exitCode() const {
  if (count(FINDING_ERROR) > 0) return 2;
  return count(FINDING_WARNING) > 0 ? 1 : 0;
}

void Findings::print(FILE *out, const std::string &infPath) const {
  // Editors walk the list from the top: in the file's order, findings of one line in the order found.
  std::vector<Finding> sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding &a, const Finding &b) { return a.line < b.line; });
  static const char *const kWords[] = {"note", "warning", "error"};
  for (const Finding &found : sorted) {
    std::fprintf(out, "%s(%d): %s: %s\n", infPath.c_str(), found.line, kWords[found.severity], found.text.c_str());
  }
  const int errors = count(FINDING_ERROR);
  const int warnings = count(FINDING_WARNING);
  if (errors == 0 && warnings == 0) {
    std::fprintf(out, "instcheck: 問題は見つかりませんでした\n");
  } else {
    std::fprintf(out, "instcheck: エラー %d 件、警告 %d 件\n", errors, warnings);
  }
}
