#include <string>

#include "copy/copy_job.h"
#include "copy/disc_id.h"
#include "framework/prompt.h"

namespace {
const char kCaption[] = "ディスク入れ替え";

// Keeps a probe of a drive without a medium from raising the system's own error box.
class QuietDriveErrors {
 public:
  QuietDriveErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) { SetErrorMode(previous_ | SEM_FAILCRITICALERRORS); }
  virtual ~QuietDriveErrors() { SetErrorMode(previous_); }
  QuietDriveErrors(const QuietDriveErrors &) = delete;
  QuietDriveErrors &operator=(const QuietDriveErrors &) = delete;

 private:
  UINT previous_;
};

// True when driveLetter:\disc.id opens and its first line, line break included, is exactly id.
// The file is closed again before this returns.
bool DiscHasID(char driveLetter, const std::string &id) {
  char path[] = "?:\\disc.id";
  path[0] = driveLetter;
  QuietDriveErrors quiet;
  std::string line;
  return ReadDiscIdLine(path, line) && DiscIdLineMatches(line, id);
}
}  // namespace

bool CopyJob::requestDisc(char driveLetter, int which) {
  if (dataDiscID_.empty()) return false;
  if (which == 2) which = currentDisc_ == 0 ? 1 : 0;
  const std::string &id = which == 1 ? gameDiscID_ : dataDiscID_;
  if (discChanger_ != nullptr) {
    const std::string folder = discChanger_->bringDisc(which, id);
    if (folder.empty() || folder.size() >= MAX_PATH || cancelRequest_) return false;
    lstrcpynA(sourceFolder_, folder.c_str(), MAX_PATH);
    currentDisc_ = which;
    return true;
  }
  std::string message = std::string("ＣＤ－ＲＯＭドライブに") + (which == 1 ? "ゲームディスク" : "データディスク") +
                        "を挿入してください";
  ShowPrompt(nullptr, message.c_str(), kCaption, MB_OK | MB_ICONINFORMATION);
  for (;;) {
    // A cancel confirmed while the request was open reads no disc any more.
    if (cancelRequest_) return false;
    if (DiscHasID(driveLetter, id)) {
      currentDisc_ = which;
      return true;
    }
    if (ShowPrompt(nullptr, message.c_str(), kCaption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
  }
}
