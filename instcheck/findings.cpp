/*
 * Collects findings with their line and severity, turns them into an exit code, and writes them as
 * a report sorted by line with a summary at the end. Errors count above warnings, and notes affect
 * neither the exit code nor the summary.
 */
#include "instcheck/findings.h"

#include <algorithm>

void Findings::add(int line, Severity severity, const std::string &text) {
  Finding found;
  // A line of 0 or less becomes 1, the line that stands for the file as a whole.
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
  // A single error gives 2, whatever the number of warnings.
  if (count(FINDING_ERROR) > 0) return 2;
  return count(FINDING_WARNING) > 0 ? 1 : 0;
}

std::string Findings::report(const std::string &infPath) const {
  // Editors walk the list from the top: in the file's order, findings of one line in the order found.
  std::vector<Finding> sorted = items;
  // A stable sort keeps findings on the same line in the order they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding &a, const Finding &b) { return a.line < b.line; });
  // Indexed by the Severity value: 0 note, 1 warning, 2 error.
  static const char *const kWords[] = {"note", "warning", "error"};
  std::string text;
  for (const Finding &found : sorted) {
    text += infPath + "(" + std::to_string(found.line) + "): " + kWords[found.severity] + ": " + found.text + "\n";
  }
  const int errors = count(FINDING_ERROR);
  const int warnings = count(FINDING_WARNING);
  if (errors == 0 && warnings == 0) {
    text += "instcheck: 問題は見つかりませんでした\n";
  } else {
    text += "instcheck: エラー " + std::to_string(errors) + " 件、警告 " + std::to_string(warnings) + " 件\n";
  }
  return text;
}
