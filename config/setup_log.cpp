#include "config/setup_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

SetupLog setupLog;
Trace trace;

namespace {
// An unattended run also notes the answers to questions asked on the copy threads.
class NoteLock {
 public:
  NoteLock() { EnterCriticalSection(section()); }
  virtual ~NoteLock() { LeaveCriticalSection(section()); }
  NoteLock(const NoteLock &) = delete;
  NoteLock &operator=(const NoteLock &) = delete;

 private:
  static CRITICAL_SECTION *section() {
    static CRITICAL_SECTION cs;
    static const bool ready = (InitializeCriticalSection(&cs), true);
    (void)ready;
    return &cs;
  }
};
}  // namespace

void SetupLog::print(const char *format, ...) {
  if (!enabled) return;
  NoteLock lock;
  // Text mode: every LF reaches the file as CR LF. Opened per note so that nothing is held between notes.
  FILE *file = path_.empty() ? std::fopen("setuplog.txt", "at") : _wfopen(path_.c_str(), L"at");
  if (file == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, file);  // written as formatted: a percent sign in an argument stays as it is
  std::fclose(file);
}

bool SetupLog::writeTo(const std::wstring &path, bool fresh) {
  FILE *file = _wfopen(path.c_str(), fresh ? L"wt" : L"at");
  if (file == nullptr) return false;
  std::fclose(file);
  path_ = path;
  enabled = true;
  return true;
}
