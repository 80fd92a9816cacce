#pragma once
// The installer's journal on disk: one file per product in the system's Temp folder, so that the next
// start of the installer finds it without knowing where the last run installed. Each line is one record
// of tab-separated fields, written through to the disk before the change it announces is made; a run
// that the machine or the process did not survive is undone from it at the next start.
#include <windows.h>

#include <string>
#include <vector>

using JournalRecord = std::vector<std::string>;

// The first field of the first record, and of the record that says the run completed.
extern const char kJournalHeader[];
extern const char kJournalDone[];

// "<system Windows folder>\Temp\inst-<8 hex digits>.journal", the digits a hash of the bytes of
// "VenderName\AppName" (the same on every code page); empty when the folder is not known.
std::string JournalPathFor(const std::string &vender, const std::string &app);

class JournalFile {
 public:
  JournalFile() = default;
  virtual ~JournalFile();
  JournalFile(const JournalFile &) = delete;
  JournalFile &operator=(const JournalFile &) = delete;

  // Makes the file at path anew with the records given (its Temp folder too), through a file beside it
  // that replaces the old one only once it is on the disk; keeps it open for append. False when it
  // cannot be made; an older file at path is then unchanged.
  bool rewrite(const std::string &path, const std::vector<JournalRecord> &records);
  // Appends records and waits until they are on the disk. False when they could not be written whole.
  bool append(const std::vector<JournalRecord> &records);
  bool append(const JournalRecord &record) { return append(std::vector<JournalRecord>{record}); }
  void close();
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The complete records of the file at path (a last line that the machine died in the middle of is
  // left out). False when there is no such file or it cannot be read.
  static bool read(const std::string &path, std::vector<JournalRecord> &records);

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Whether the journal at path is one of a run that neither completed nor was undone: an installation
// that the next start of the installer has to put back.
bool JournalShowsUnfinishedRun(const std::string &path);
