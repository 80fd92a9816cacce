#pragma once
// Carries out the steps of an UninstPlan one at a time and keeps account of what it removed, what it
// had to leave, and what it kept on purpose.
#include <windows.h>

#include <map>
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
  // What could not be removed although it was to go (in use, no rights): the installation keeps its
  // record of it.
  const std::vector<std::string> &left() const { return left_; }
  // Links (reparse points) found where the installation made none: kept with what they lead to.
  const std::vector<std::string> &links() const { return links_; }
  // Windows-folder files without a count of the installations that use them: they may have come
  // with the system, so they stay.
  const std::vector<std::string> &uncounted() const { return uncounted_; }
  // Whether this run gave up the installation's use of its Windows-folder file.
  bool systemFileReleased() const { return systemFileReleased_; }

 private:
  enum Outcome { GONE, FAILED, NOT_A_FILE, LINK };
  Outcome deleteFile(const std::string &path);
  bool removeFile(const std::string &path);
  bool removeFileBelow(const std::string &path, const std::string &top);
  void removeFolders(const std::string &from, const std::string &stop, bool guarded);
  bool removeSystemFile(const std::string &path);
  void removeProductValue(const std::string &key, const std::string &vendorKey);
  void removeKeyWhenEmpty(const std::string &key);
  // The first link on the way from below top down to path (path included); "" when there is none.
  std::string linkOnTheWay(const std::string &path, const std::string &top);
  // The same for the folders between top and path only.
  std::string linkAbove(const std::string &path, const std::string &top);
  bool isLink(const std::string &path);

  bool silent_;
  HWND owner_;
  int removed_ = 0;
  bool systemFileReleased_ = false;
  std::vector<std::string> left_;
  std::vector<std::string> links_;
  std::vector<std::string> uncounted_;
  std::map<std::string, bool> folderIsLink_;  // by PathKey: thousands of files share few folders
};
