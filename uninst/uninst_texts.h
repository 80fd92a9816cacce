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

// The closing message. remainingFolder: the install folder when it is still there, else "".
// left: what could not be removed; skipped: "Key = value" of values ignored as unsafe; notDone:
// what a cancel left untouched (empty unless cancelled).
std::string ClosingText(const std::string &appNameW, bool cancelled, const std::string &remainingFolder,
                        const std::vector<std::string> &left, const std::vector<std::string> &skipped,
                        const std::vector<std::string> &notDone);
