#include "copy/copy_journal.h"

#include <windows.h>

#include "copy/directories.h"

void CopyJournal::folderMade(const std::string &folder) {
  Change change;
  change.isFolder = true;
  change.path = folder;
  changes_.push_back(change);
  foldersMade_.push_back(folder);
}

void CopyJournal::fileCreated(const std::string &path, const SetAsideFile *replaced) {
  Change change;
  change.path = path;
  if (replaced != nullptr) {
    change.replaced = true;
    change.original = *replaced;
  }
  changes_.push_back(change);
}

void CopyJournal::forgetLastFile(const std::string &path) {
  if (!changes_.empty() && !changes_.back().isFolder && !changes_.back().replaced && changes_.back().path == path)
    changes_.pop_back();
}

bool CopyJournal::undo() {
  bool allBack = true;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    if (it->isFolder) {
      removeDirectory(it->path.c_str());
      continue;
    }
    // Copied attributes may include read-only on a file this run made; it goes all the same.
    SetFileAttributesA(it->path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(it->path.c_str()) && GetFileAttributesA(it->path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      allBack = false;
      continue;
    }
    if (it->replaced && !PutBack(it->original)) allBack = false;
  }
  changes_.clear();
  foldersMade_.clear();
  return allBack;
}

bool CopyJournal::commit() {
  bool allDropped = true;
  for (const Change &change : changes_)
    if (change.replaced && !DropSetAside(change.original)) allDropped = false;
  changes_.clear();
  return allDropped;
}
