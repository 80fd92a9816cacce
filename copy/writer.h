#pragma once
// The destination file of one copy. A read-only, folder or system file in the way is put to the
// user; a failed create shows nothing. write() asks Retry/Cancel on the thread that calls it.
// A file that is replaced is never deleted here: it is set aside beside the new one, for the copy
// job to put back or drop.
#include <string>

#include "copy/copy_status.h"
#include "copy/file_base.h"
#include "copy/set_aside.h"

class Writer : public FileBase {
 public:
  // Creates path new with share mode 0 after the checks above, setting aside a file that is there.
  // Success: getHandle() is not null. Failure leaves whatever was at path as it was.
  Writer(std::string path, DWORD blockSize);
  // Only makes path new, asking nothing: anything in the way (or a failure) leaves getHandle() null
  // and the path as it was.
  struct NoQuestions {};
  Writer(std::string path, DWORD blockSize, NoQuestions);
  ~Writer() override = default;

  // Whether a file was set aside to make room for this one, and where it waits.
  bool replaced() const { return replaced_; }
  const SetAsideFile &original() const { return original_; }

  const char *getPath() const override;
  // Writes count bytes of buffer: COPY_OK (count 0), or COPY_WRITE_FAILED when it failed (or wrote
  // fewer bytes than asked) and the user gave up. Retry writes the failed block again at the same place.
  virtual IoResult write(const void *buffer, DWORD count);

 private:
  bool replaced_ = false;
  SetAsideFile original_;
};
