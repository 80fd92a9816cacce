#pragma once
// What one installation run changed, announced before each change: the folders it made, the files it
// created, the files it set aside (renamed) or copied aside to make room, and the registry keys and
// values it changed. Undoing it leaves the machine as it was before the run; committing it drops what
// was set aside. Kept on disk (config/journal_file.h) once told where, so that the next start of the
// installer can undo a run that the machine did not survive.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "config/journal_file.h"
#include "copy/set_aside.h"

// A file, or a registry key or value, that undoing or committing could not bring back to its state.
struct RestoreFailure {
  std::string path;      // where the file belongs; for the registry "HKEY_..\key" or "HKEY_..\key\value"
  std::string original;  // where the player's original waits; empty when a file of the run could not go
  bool registry = false;
};

class CopyJournal {
 public:
  CopyJournal() = default;
  virtual ~CopyJournal() = default;
  CopyJournal(const CopyJournal &) = delete;
  CopyJournal &operator=(const CopyJournal &) = delete;

  // From now on each record reaches the file at path before its change is made; the file is made with
  // the first record (the records held so far with it) and goes when the run is undone or committed.
  void keepOnDisk(const std::string &path);
  const std::string &diskPath() const { return diskPath_; }

  // The announcements. Each returns false when its record could not be written; the change must then
  // not be made.
  // A folder about to be made (announce them from the outermost to the innermost).
  bool folderToMake(const std::string &folder);
  // A file about to be made new where nothing is (look first: undoing deletes what is there).
  bool fileToCreate(const std::string &path);
  // Files that may be made new later in the run, where nothing is now: announced together, with one
  // wait for the disk instead of one per file. fileToCreate then finds each announced already.
  bool filesToCreate(const std::vector<std::string> &paths);
  // The file announced last at path was not made after all: undoing must not delete what is there.
  void fileNotCreated(const std::string &path);
  // Something is at path that was announced together with others: not the run's, it must stay.
  void foundInTheWay(const std::string &path);
  // A file about to be renamed to its set-aside name (chosen, not yet moved).
  bool fileToSetAside(const SetAsideFile &file);
  // A file about to be written over in place, of which a copy was made at file.aside.
  bool fileCopiedAside(const SetAsideFile &file);
  // A registry key whose values are about to change, or that is about to be made; one of its values.
  bool keyToChange(HKEY root, const std::string &subkey);
  bool valueToChange(HKEY root, const std::string &subkey, const std::string &name);

  // Latest change first: deletes the files the run created, puts every set-aside file back, restores
  // the keys and values, removes the folders the run made when they are empty; of a run committed
  // earlier only the set-aside files left over are dropped. What could not be done stays in the
  // journal on disk for the next start; failures lists the files of the run that are not back. True
  // when every file is back as it was.
  bool undo(std::vector<RestoreFailure> *failures = nullptr);
  // The run is complete: deletes the set-aside files. Those that cannot go stay in the journal on disk,
  // marked complete (a later undo only drops them), and are listed. True when all are gone.
  bool commit(std::vector<RestoreFailure> *failures = nullptr);

  // Forgets everything, on disk too (the file stays where it is).
  void reset();

  // Reads the journal a run left at path (and keeps it there). False when there is none or it is no
  // journal of this installer.
  bool load(const std::string &path);
  // Whether it holds changes of a run that was neither completed nor undone.
  bool unfinished() const;
  bool empty() const { return changes_.empty(); }
  // How many changes it holds: a caller sees whether a step added any.
  size_t size() const { return changes_.size(); }
  // The folders the run announced and did not undo, in the order made (a folder before those inside it);
  // still known after the commit.
  std::vector<std::string> foldersMade() const;

 private:
  enum Kind { FOLDER, NEW_FILE, SET_ASIDE, COPIED_ASIDE, KEY, VALUE };
  struct Change {
    Kind kind = FOLDER;
    std::string path;  // the folder, the file or the key
    SetAsideFile original;
    HKEY root = nullptr;
    std::string name;  // of a value
    std::vector<std::string> snapshot;
    bool committed = false;  // of a completed run: only a set-aside file left to drop
  };
  bool announce(const Change &change);
  bool announceAll(const std::vector<Change> &changes);
  // The latest file announced at path; null when none.
  Change *latestNewFile(const std::string &path);
  void forget(const Change *change);
  static JournalRecord recordOf(const Change &change);
  static RestoreFailure registryFailureOf(const Change &change);
  // Whether a key change kept in left lies below key.
  static bool holdsKeyLeft(const Change &key, const std::vector<Change> &left);
  static bool changeOf(const JournalRecord &record, Change &change);
  // Keeps, here and on disk, what is still to do (or nothing).
  void keepOnly(const std::vector<Change> &left);

  std::vector<Change> changes_;
  std::string diskPath_;
  std::vector<std::string> committedFolders_;
  // Files announced together and not made yet, by their exact path: looked up once per file copied.
  std::set<std::string> announcedAhead_;
  bool fileIsOurs_ = false;  // the file at diskPath_ was read or written here: it may go when nothing is left
  JournalFile file_;
};
