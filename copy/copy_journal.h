#pragma once
// What one copy run changed in the destination, in memory: the folders it made, the files it created
// and the files it set aside to make room for them. Undoing it leaves the destination as it was
// before the run; committing it drops what was set aside and keeps the list of folders made, which
// the uninstaller is told about.
#include <string>
#include <vector>

#include "copy/set_aside.h"

class CopyJournal {
 public:
  CopyJournal() = default;
  virtual ~CopyJournal() = default;

  // A folder this run made (record them from the outermost to the innermost).
  void folderMade(const std::string &folder);
  // A file this run created, and what it replaced (aside empty: nothing was there).
  void fileCreated(const std::string &path, const SetAsideFile *replaced);
  // The file last recorded as created (with nothing replaced) is gone again: forget it.
  void forgetLastFile(const std::string &path);

  // Latest change first: deletes the files this run created, puts every set-aside file back and
  // removes the folders this run made when they are empty. True when every file is back as it was;
  // a file that cannot be deleted keeps its set-aside original where it waits.
  bool undo();
  // The run is complete: deletes the set-aside files. True when all are gone.
  bool commit();
  bool empty() const { return changes_.empty(); }
  // The folders this run made and did not undo, in the order made (a folder before those inside it).
  const std::vector<std::string> &foldersMade() const { return foldersMade_; }

 private:
  struct Change {
    bool isFolder = false;
    std::string path;
    bool replaced = false;
    SetAsideFile original;
  };
  std::vector<Change> changes_;
  std::vector<std::string> foldersMade_;
};
