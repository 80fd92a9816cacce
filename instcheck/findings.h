#pragma once
// What the disc checker found, each with the line of inst.inf it concerns (1 for the file as a whole).
#include <string>
#include <vector>

enum Severity : int {
  FINDING_NOTE = 0,     // what the player will see; nothing to mend
  FINDING_WARNING = 1,  // probably not what the publisher meant; the installation still works
  FINDING_ERROR = 2,    // the installation will not do what inst.inf says
};

struct Finding {
  int line = 1;
  Severity severity = FINDING_ERROR;
  std::string text;  // cp932
};

class Findings {
 public:
  virtual ~Findings() = default;

  void error(int line, const std::string &text) { add(line, FINDING_ERROR, text); }
  void warning(int line, const std::string &text) { add(line, FINDING_WARNING, text); }
  void note(int line, const std::string &text) { add(line, FINDING_NOTE, text); }

  int count(Severity severity) const;
  // 2 with an error, 1 with warnings only, 0 when clean (notes do not count).
  int exitCode() const;
  // One line per finding in line order, "<infPath>(LINE): error|warning|note: TEXT", then the summary;
  // cp932, each line ending in "\n".
  std::string report(const std::string &infPath) const;

  std::vector<Finding> items;  // in the order found

 private:
  void add(int line, Severity severity, const std::string &text);
};
