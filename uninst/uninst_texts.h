#pragma once
// Every text the uninstaller shows (cp932 at run time).
#include <string>
#include <vector>

extern const char kConfirmCaption[];
extern const char kErrorCaption[];
extern const char kRetryCaption[];
extern const char kDoneCaption[];
extern const char kLeftCaption[];
extern const char kCancelledCaption[];
extern const char kUnfinishedInstallCaption[];

// The one question before anything is removed.
std::string QuestionText(const std::string &appNameW);
// uninst.inf missing or unreadable.
std::string NoInfText(const std::string &infPath);
// The install folder is a place no uninstallation may remove from.
std::string ProtectedText(const std::string &folder);
// The temporary copy that does the removal could not be started.
std::string StartFailedText(const std::string &program);
// A file that cannot be removed (in use).
std::string RetryText(const std::string &path);
// The progress window's caption.
std::string ProgressCaption(const std::string &appNameW);

// uninst.inf lacks keys every installation writes.
std::string IncompleteText(const std::string &infPath);
// Another uninstallation of the same folder is running.
std::string AlreadyRunningText();
// An installation of the product was cut off and waits for the installer to put it back.
std::string UnfinishedInstallText();

// What the closing message reports.
struct ClosingFacts {
  std::string appNameW;
  bool cancelled = false;  // the player cancelled at a question
  bool held = false;       // stopped because a recorded item could not be removed
  std::string remainingFolder;  // the install folder when it is still there and worth naming, else ""
  std::vector<std::string> left;       // could not be removed
  std::vector<std::string> notDone;    // not tried, because the run stopped
  std::vector<std::string> links;      // links kept with what they lead to
  std::vector<std::string> uncounted;  // Windows-folder files that may be the system's
  std::string registeredElsewhere;     // the folder the product's registration names, if not this one
  std::vector<std::string> notOurs;    // registration items kept for that reason
  std::vector<std::string> skipped;    // "Key = value" of values ignored as unsafe
};
std::string ClosingText(const ClosingFacts &facts);
