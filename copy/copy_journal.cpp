/*
 * Keeps the list of changes a copy run makes (folders made, files created, files set aside or
 * copied aside, registry keys and values snapshotted), each announced before it is made, and
 * mirrors the list into a record file once keepOnDisk names one. The file opens with a header and
 * version record. Records of completed runs come before a done mark, those of the run in progress
 * after it, and a withdrawn new file is appended as a notnew record. undo walks the changes from
 * the newest and puts things back, while commit only drops the set-aside copies. Both end in
 * keepOnly, which rewrites the file with what is left or deletes it.
 */
#include "copy/copy_journal.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "config/reg_snapshot.h"
#include "copy/directories.h"
#include "sysinfo/path_rules.h"

namespace {
// The second field of the header record; load refuses a file whose version field differs.
const char kVersion[] = "1";

std::string Number(DWORD value) { return std::to_string(value); }
// strtoul stops at the first character that is not a digit, so a damaged field reads as 0 or as
// the value of its leading digits, never as an error.
DWORD NumberOf(const std::string &text) { return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10)); }

// A FILETIME is written as its high and low halves in decimal with a dot between, e.g. high
// 30000000 and low 5 give "30000000.5".
void PutTime(JournalRecord &record, const FILETIME &time) {
  record.push_back(Number(time.dwHighDateTime) + "." + Number(time.dwLowDateTime));
}

FILETIME TimeOf(const std::string &text) {
  FILETIME time = {};
  size_t dot = text.find('.');
  // Without a dot the time stays all zero rather than being taken from one half.
  if (dot == std::string::npos) return time;
  time.dwHighDateTime = NumberOf(text.substr(0, dot));
  time.dwLowDateTime = NumberOf(text.substr(dot + 1));
  return time;
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Letter case is ignored, as the file system ignores it in paths.
bool SamePathText(const std::string &a, const std::string &b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// The file the run made is deleted, read-only or not; true when nothing is at path any more.
bool DeleteMade(const std::string &path) {
  // Clearing the attributes first lets a read-only file be deleted; a path where nothing is left
  // counts as success even when DeleteFileA fails.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(path.c_str()) || !Exists(path);
}
}  // namespace

// The file is closed so that the next announce writes it whole at path. A different path is not
// this journal's own until a write to it succeeds, so keepOnly leaves such a file alone until
// then.
void CopyJournal::keepOnDisk(const std::string &path) {
  file_.close();
  if (path != diskPath_) fileIsOurs_ = false;
  diskPath_ = path;
}

// Everything is forgotten, the disk path included, so the journal lives in memory only again.
void CopyJournal::reset() {
  changes_.clear();
  file_.close();
  diskPath_.clear();
  committedFolders_.clear();
  announcedAhead_.clear();
  fileIsOurs_ = false;
}

// True when any change still belongs to the run in progress, that is, it sits after the done mark.
bool CopyJournal::unfinished() const {
  for (const Change &change : changes_)
    if (!change.committed) return true;
  return false;
}

namespace {
// The records of changes on disk: those of completed runs, the mark, then those of the run going on.
template <typename Changes, typename RecordOf>
std::vector<JournalRecord> RecordsOf(const Changes &changes, RecordOf recordOf) {
  // Example: changes [committed folder F, new file N] give the records header, folder F, done, new
  // N; with nothing committed there is no done mark at all.
  std::vector<JournalRecord> records = {{kJournalHeader, kVersion}};
  bool anyCommitted = false;
  for (const auto &change : changes) {
    if (!change.committed) continue;
    records.push_back(recordOf(change));
    anyCommitted = true;
  }
  if (anyCommitted) records.push_back({kJournalDone});
  for (const auto &change : changes)
    if (!change.committed) records.push_back(recordOf(change));
  return records;
}
}  // namespace

// The aside and copy records carry path, aside path, attributes and three times, the seven fields
// that changeOf requires.
JournalRecord CopyJournal::recordOf(const Change &change) {
  switch (change.kind) {
    case FOLDER:
      return {"folder", change.path};
    case NEW_FILE:
      return {"new", change.path};
    case SET_ASIDE:
    case COPIED_ASIDE: {
      JournalRecord record = {change.kind == SET_ASIDE ? "aside" : "copy", change.original.path, change.original.aside,
                              Number(change.original.data.dwFileAttributes)};
      PutTime(record, change.original.data.ftCreationTime);
      PutTime(record, change.original.data.ftLastAccessTime);
      PutTime(record, change.original.data.ftLastWriteTime);
      return record;
    }
    case KEY: {
      JournalRecord record = {"key", RootName(change.root), change.path};
      record.insert(record.end(), change.snapshot.begin(), change.snapshot.end());
      return record;
    }
    case VALUE: {
      JournalRecord record = {"value", RootName(change.root), change.path, change.name};
      record.insert(record.end(), change.snapshot.begin(), change.snapshot.end());
      return record;
    }
  }
  return {};
}

// False for a record of fewer than two fields, for an unknown tag or a wrong field count, and for
// a registry record whose root name is not known.
bool CopyJournal::changeOf(const JournalRecord &record, Change &change) {
  if (record.size() < 2) return false;
  const std::string &tag = record[0];
  change.path = record[1];
  if (tag == "folder") {
    change.kind = FOLDER;
  } else if (tag == "new") {
    change.kind = NEW_FILE;
  } else if ((tag == "aside" || tag == "copy") && record.size() == 7) {
    change.kind = tag == "aside" ? SET_ASIDE : COPIED_ASIDE;
    change.original.path = record[1];
    change.original.aside = record[2];
    change.original.data.dwFileAttributes = NumberOf(record[3]);
    change.original.data.ftCreationTime = TimeOf(record[4]);
    change.original.data.ftLastAccessTime = TimeOf(record[5]);
    change.original.data.ftLastWriteTime = TimeOf(record[6]);
  } else if (tag == "key" && record.size() >= 4) {
    change.kind = KEY;
    change.root = RootNamed(record[1]);
    change.path = record[2];
    change.snapshot.assign(record.begin() + 3, record.end());
  } else if (tag == "value" && record.size() >= 5) {
    change.kind = VALUE;
    change.root = RootNamed(record[1]);
    change.path = record[2];
    change.name = record[3];
    change.snapshot.assign(record.begin() + 4, record.end());
  } else {
    return false;
  }
  return (change.kind != KEY && change.kind != VALUE) || change.root != nullptr;
}

bool CopyJournal::announce(const Change &change) { return announceAll({change}); }

bool CopyJournal::announceAll(const std::vector<Change> &changes) {
  // An empty disk path keeps the journal in memory only.
  if (!diskPath_.empty()) {
    bool written;
    if (!file_.isOpen()) {
      // The file is made with its first change: a run that changes nothing leaves none.
      std::vector<Change> all = changes_;
      all.insert(all.end(), changes.begin(), changes.end());
      written = file_.rewrite(diskPath_, RecordsOf(all, &CopyJournal::recordOf));
    } else {
      std::vector<JournalRecord> records;
      for (const Change &change : changes) records.push_back(recordOf(change));
      written = file_.append(records);
    }
    // Changes the file could not take are not recorded in memory either, and the false tells the
    // caller they have no record.
    if (!written) return false;
    // Only after a successful write may keepOnly rewrite or delete the file.
    fileIsOurs_ = true;
  }
  changes_.insert(changes_.end(), changes.begin(), changes.end());
  return true;
}

// The newest matching record is returned, so a path created twice is withdrawn from its latest
// creation.
CopyJournal::Change *CopyJournal::latestNewFile(const std::string &path) {
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
    if (it->kind == NEW_FILE && SamePathText(it->path, path)) return &*it;
  return nullptr;
}

// change must point into changes_. The notnew record lets load strike the same change again, and
// while the file is closed the next whole rewrite simply leaves it out.
void CopyJournal::forget(const Change *change) {
  if (change == nullptr) return;
  if (file_.isOpen()) file_.append({"notnew", change->path});
  changes_.erase(changes_.begin() + (change - changes_.data()));
}

bool CopyJournal::folderToMake(const std::string &folder) {
  Change change;
  change.kind = FOLDER;
  change.path = folder;
  return announce(change);
}

bool CopyJournal::fileToCreate(const std::string &path) {
  // Announced with the others already: the common case, with no scan and no wait.
  if (announcedAhead_.erase(path) > 0) return true;
  Change change;
  change.kind = NEW_FILE;
  change.path = path;
  return announce(change);
}

// All paths go out in one write, and each is then kept in announcedAhead_ so that fileToCreate for
// it finds it there without another write.
bool CopyJournal::filesToCreate(const std::vector<std::string> &paths) {
  std::vector<Change> changes;
  for (const std::string &path : paths) {
    Change change;
    change.kind = NEW_FILE;
    change.path = path;
    changes.push_back(change);
  }
  if (!announceAll(changes)) return false;
  announcedAhead_.insert(paths.begin(), paths.end());
  return true;
}

// The file was not made after all, so its record is withdrawn and undo will not delete whatever is
// at that path.
void CopyJournal::fileNotCreated(const std::string &path) {
  announcedAhead_.erase(path);
  forget(latestNewFile(path));
}

void CopyJournal::foundInTheWay(const std::string &path) {
  // Only an ahead announcement is withdrawn; a path announced singly keeps its record.
  if (announcedAhead_.erase(path) > 0) forget(latestNewFile(path));
}

bool CopyJournal::fileToSetAside(const SetAsideFile &file) {
  Change change;
  change.kind = SET_ASIDE;
  change.path = file.path;
  change.original = file;
  return announce(change);
}

bool CopyJournal::fileCopiedAside(const SetAsideFile &file) {
  Change change;
  change.kind = COPIED_ASIDE;
  change.path = file.path;
  change.original = file;
  return announce(change);
}

// The key's contents are snapshotted before the change. An unknown root or an empty snapshot
// refuses the change without writing any record.
bool CopyJournal::keyToChange(HKEY root, const std::string &subkey) {
  Change change;
  change.kind = KEY;
  change.root = root;
  change.path = subkey;
  change.snapshot = SnapshotKey(root, subkey);
  return RootName(root) != nullptr && !change.snapshot.empty() && announce(change);
}

bool CopyJournal::valueToChange(HKEY root, const std::string &subkey, const std::string &name) {
  Change change;
  change.kind = VALUE;
  change.root = root;
  change.path = subkey;
  change.name = name;
  change.snapshot = SnapshotValue(root, subkey, name);
  return RootName(root) != nullptr && !change.snapshot.empty() && announce(change);
}

// True when a key record still left has a path that IsBelow places under key's path in the same
// root.
bool CopyJournal::holdsKeyLeft(const Change &key, const std::vector<Change> &left) {
  // Key paths are compared as the file system's: letter case ignored, a double-byte second byte no separator.
  for (const Change &kept : left)
    if (kept.kind == KEY && kept.root == key.root && IsBelow(kept.path, key.path)) return true;
  return false;
}

// Names the failed key with its root spelt out, e.g. root HKEY_CURRENT_USER, path Software\X and
// value V give HKEY_CURRENT_USER\Software\X\V. Any other root is written as HKEY_LOCAL_MACHINE.
RestoreFailure CopyJournal::registryFailureOf(const Change &change) {
  RestoreFailure failure;
  failure.registry = true;
  failure.path = change.root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\";
  failure.path += change.path;
  if (change.kind == VALUE) failure.path += "\\" + change.name;
  return failure;
}

// Walks from the newest change, so later changes are undone before the ones they were built on.
bool CopyJournal::undo(std::vector<RestoreFailure> *failures) {
  committedFolders_.clear();
  std::vector<Change> left;  // in reverse order while collected
  std::vector<Change> foldersLeft;
  std::vector<std::string> notDeleted;
  bool allBack = true;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    const Change &change = *it;
    if (change.committed) {
      // The run completed: what it set aside is only to be dropped.
      bool isAside = change.kind == SET_ASIDE || change.kind == COPIED_ASIDE;
      // A committed set-aside file that cannot be dropped stays in the journal, still committed,
      // for a later try, and it does not make allBack false.
      if (isAside && Exists(change.original.aside) && !DropSetAside(change.original)) left.push_back(change);
      continue;
    }
    switch (change.kind) {
      case FOLDER:
        break;  // once every file is gone: the files were announced before the copy reached their folders
      case NEW_FILE:
        if (!DeleteMade(change.path)) {
          // Remembered so that a file set aside from this same path is not moved back onto the
          // run's file.
          notDeleted.push_back(change.path);
          left.push_back(change);
          allBack = false;
        }
        break;
      case SET_ASIDE:
      case COPIED_ASIDE: {
        // Not there: never moved (the run died first) or already back.
        if (!Exists(change.original.aside)) break;
        bool back = true;
        if (change.kind == COPIED_ASIDE) {
          // The path holds the run's copy, which has to go before the original can come back.
          back = DeleteMade(change.path);
        } else {
          // A set-aside original cannot return while the run's file at its place could not be
          // deleted.
          for (const std::string &blocked : notDeleted)
            if (SamePathText(blocked, change.path)) back = false;
        }
        if (back) back = PutBack(change.original);
        if (!back) {
          allBack = false;
          left.push_back(change);
          if (failures != nullptr) failures->push_back({change.path, change.original.aside});
        }
        break;
      }
      case KEY:
      case VALUE: {
        // A key of the run below this one that could not be put back is in it still: it is no other program's
        // key, so this one waits for it and for the next try.
        if (change.kind == KEY && holdsKeyLeft(change, left)) {
          left.push_back(change);
          break;
        }
        bool back = change.kind == KEY ? RestoreKey(change.root, change.path, change.snapshot)
                                       : RestoreValue(change.root, change.path, change.name, change.snapshot);
        if (!back) {
          allBack = false;
          left.push_back(change);
          if (failures != nullptr) failures->push_back(registryFailureOf(change));
        }
        break;
      }
    }
  }
  // Folders are taken from the newest, so an inner folder is removed before the one that holds it.
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    if (it->committed || it->kind != FOLDER) continue;
    removeDirectory(it->path.c_str());
    // Tried again with the files that are left; a folder kept by something else is not the run's business.
    if (Exists(it->path)) foldersLeft.push_back(*it);
  }
  if (failures != nullptr) {
    // A file of the run that could not go, with no original of the player's behind it.
    for (const std::string &path : notDeleted) {
      bool named = false;
      for (const RestoreFailure &failure : *failures)
        if (SamePathText(failure.path, path)) named = true;
      if (!named) failures->push_back({path, std::string()});
    }
  }
  // Folders are kept only while some uncommitted file or key of the run remains; otherwise a
  // folder that will not go is dropped from the journal.
  bool runLeft = false;
  for (const Change &change : left)
    if (!change.committed) runLeft = true;
  if (runLeft) left.insert(left.end(), foldersLeft.begin(), foldersLeft.end());
  // Back in the order of the changes: folders before what is in them.
  std::vector<Change> ordered;
  // Puts the kept changes back into journal order, e.g. kept newest first as [new B, folder F]
  // they come back as [folder F, new B].
  for (auto it = changes_.begin(); it != changes_.end(); ++it) {
    for (const Change &kept : left) {
      if (kept.kind == it->kind && kept.path == it->path && kept.name == it->name &&
          kept.original.aside == it->original.aside && kept.committed == it->committed) {
        ordered.push_back(*it);
        break;
      }
    }
  }
  keepOnly(ordered);
  return allBack;
}

// Saves every folder made, so foldersMade still lists them after the changes are cleared.
bool CopyJournal::commit(std::vector<RestoreFailure> *failures) {
  committedFolders_ = foldersMade();
  std::vector<Change> left;
  for (Change change : changes_) {
    if (change.kind != SET_ASIDE && change.kind != COPIED_ASIDE) continue;
    // A set-aside file that is already gone, or is dropped now, needs nothing more. One that
    // cannot be dropped stays, marked committed, so undo will only try to drop it again.
    if (!Exists(change.original.aside) || DropSetAside(change.original)) continue;
    change.committed = true;
    left.push_back(change);
    if (failures != nullptr) failures->push_back({change.path, change.original.aside});
  }
  keepOnly(left);
  // True only when every set-aside file is gone.
  return left.empty();
}

void CopyJournal::keepOnly(const std::vector<Change> &left) {
  changes_ = left;
  announcedAhead_.clear();
  // A file this journal has not written, or none at all, is left as it is.
  if (diskPath_.empty() || !fileIsOurs_) return;
  file_.close();
  if (left.empty()) {
    // With nothing left there is no file, as for a run that never changed anything.
    DeleteFileA(diskPath_.c_str());
    return;
  }
  // When it cannot be rewritten, the older file still holds every record that is left. Not held open: a
  // later change writes it anew with everything.
  file_.rewrite(diskPath_, RecordsOf(left, &CopyJournal::recordOf));
  file_.close();
}

// Refuses a file without the header record of this version, leaving the journal reset and in
// memory only.
bool CopyJournal::load(const std::string &path) {
  reset();
  std::vector<JournalRecord> records;
  if (!JournalFile::read(path, records) || records.empty() || records[0].size() < 2 ||
      records[0][0] != kJournalHeader || records[0][1] != kVersion) {
    return false;
  }
  diskPath_ = path;
  // The file is not opened here, so the next announce rewrites it with every loaded change.
  fileIsOurs_ = true;
  for (size_t i = 1; i < records.size(); ++i) {
    const JournalRecord &record = records[i];
    if (record.size() == 1 && record[0] == kJournalDone) {
      // Everything before the mark belongs to runs that completed.
      for (Change &change : changes_) change.committed = true;
      continue;
    }
    if (record.size() == 2 && record[0] == "notnew") {
      // Strikes the newest new-file record of that path, as forget did in memory.
      for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (it->kind == NEW_FILE && SamePathText(it->path, record[1])) {
          // std::next(it).base() turns the reverse iterator into the forward iterator of the same
          // element.
          changes_.erase(std::next(it).base());
          break;
        }
      }
      continue;
    }
    Change change;
    // A record this version does not know is skipped rather than taken for something else.
    if (changeOf(record, change)) changes_.push_back(change);
  }
  return true;
}

// The folders saved by commit come first, followed by every FOLDER change held now, committed or
// not.
std::vector<std::string> CopyJournal::foldersMade() const {
  std::vector<std::string> folders = committedFolders_;
  for (const Change &change : changes_)
    if (change.kind == FOLDER) folders.push_back(change.path);
  return folders;
}
