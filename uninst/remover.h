#pragma once
// Carries out the steps of an UninstPlan one at a time and keeps account of what it removed and
// what it had to leave.
#include <windows.h>

#include <string>
#include <vector>

#include "uninst/uninst_plan.h"

class Remover {
 public:
  // silent: no question is ever asked; a file that cannot be removed is left. owner: the window
  // that owns the questions (may be null).
  explicit Remover(bool silent, HWND owner = nullptr) : silent_(silent), owner_(owner) {}
  virtual ~Remover() = default;
  Remover(const Remover &) = delete;
  Remover &operator=(const Remover &) = delete;

  void setOwner(HWND owner) { owner_ = owner; }

  // Carries out one step. False when the user cancelled at the question about a file that cannot
  // be removed: the file is left and the caller stops.
  bool run(const UninstStep &step);

  int removed() const { return removed_; }
  // What could not be removed, as the closing message names it.
  const std::vector<std::string> &left() const { return left_; }

 private:
  enum Outcome { GONE, FAILED, NOT_A_FILE };
  Outcome deleteFile(const std::string &path);
  bool removeFile(const std::string &path);
  void removeFolders(const std::string &from, const std::string &stop);
  void removeProductValue(const std::string &key, const std::string &vendorKey);
  void removeKeyWhenEmpty(const std::string &key);

  bool silent_;
  HWND owner_;
  int removed_ = 0;
  std::vector<std::string> left_;
};
