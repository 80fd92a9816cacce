#pragma once
// The destination file of one copy. A read-only, folder or system file in the way is put to the
// user; a failed create shows nothing. write() asks Retry/Cancel on the thread that calls it.
// A file that is replaced is never deleted here: it is set aside beside the new one, for the copy
// job to put back or drop.
#include <string>

#include "copy/copy_status.h"
#include "copy/file_base.h"
#include "copy/set_aside.h"

class CopyJournal;

// What a destination file answers to: the journal that hears of each change before it is made (none:
// nothing is recorded), and the job's cancel request, looked at after every question (none: never).
struct WriterLinks {
  CopyJournal *journal = nullptr;
  const bool *cancelRequest = nullptr;
};

class Writer : public FileBase {
 public:
  // Creates path new with share mode 0 after the checks above, setting aside a file that is there
  // (asking Retry/Cancel while another program holds it open). Success: getHandle() is not null.
  // Failure, or a cancel request standing after a question, leaves whatever was at path as it was.
  Writer(std::string path, DWORD blockSize, const WriterLinks &links = WriterLinks());
  // Only makes path new, asking nothing: anything in the way (or a failure) leaves getHandle() null
  // and the path as it was.
  struct NoQuestions {};
  Writer(std::string path, DWORD blockSize, NoQuestions, const WriterLinks &links = WriterLinks());
  ~Writer() override = default;

  // Whether a file was set aside to make room for this one, and where it waits.
  bool replaced() const { return replaced_; }
  const SetAsideFile &original() const { return original_; }

  const char *getPath() const override;
  // Writes count bytes of buffer: COPY_OK (count 0), or COPY_WRITE_FAILED when it failed (or wrote
  // fewer bytes than asked) and the user gave up. Retry writes the failed block again at the same place.
  virtual IoResult write(const void *buffer, DWORD count);

 private:
  // Makes path new where nothing is, announced to the journal first; false when it was not made.
  bool createNew(const std::string &path);
  bool cancelled() const { return links_.cancelRequest != nullptr && *links_.cancelRequest; }
  // Sets aside the file at path; false when it stays where it is.
  bool setAsideAsking(const std::string &path);

  WriterLinks links_;
  bool replaced_ = false;
  SetAsideFile original_;
};
