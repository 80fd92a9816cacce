#include "copy/copy_job.h"

bool CopyJob::rollback(const InstTypeInfo &, std::vector<RestoreFailure> *failures) {
  // A file still held open could not be deleted; the entry's own files are closed by the step that
  // reported the stop.
  releaseAhead();
  // The journal knows what this run did; the type's list would also name files it never touched.
  return journal_->undo(failures);
}
