#include "copy/copy_job.h"

bool CopyJob::rollback(const InstTypeInfo &) {
  // The journal knows what this run did; the type's list would also name files it never touched.
  return journal_.undo();
}
