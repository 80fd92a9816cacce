#pragma once
// Everything one run of the disc checker looks at: the store of inst.inf with the lines of its keys and
// values, the disc folders, and the findings being collected.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/inf_ctrl.h"
#include "instcheck/findings.h"
#include "instcheck/inf_record.h"

class CheckContext {
 public:
  CheckContext(const InfCtrl &store, const InfRecord &lines, const std::string &game, const std::string &data,
               Findings &out);
  virtual ~CheckContext() = default;

  // The values of key, in order.
  std::vector<std::string> values(const std::string &key) const;
  // Whether the data disc is part of the set: DataDiscID is set, so the installer asks for it.
  bool twoDiscs() const { return !inf.get("DataDiscID", 0).empty(); }
  // The path of name on a disc folder; empty when it would not fit a path buffer.
  static std::string onDisc(const std::string &folder, const std::string &name);
  // Whether a file (not a folder) of that name is on the disc folder.
  static bool isOnDisc(const std::string &folder, const std::string &name);

  const InfCtrl &inf;
  const InfRecord &record;
  const std::string gameDisc;
  const std::string dataDisc;  // empty when not given
  Findings &findings;
  std::vector<std::string> typeNames;  // the values of InstType, in offer order
  bool dataDiscMissing = false;        // a data disc folder was given that does not exist (told already)
  // Values that are keys swallowed by a statement without its semicolon: (key, value) pairs already told.
  std::set<std::pair<std::string, std::string>> swallowed;
};

// inst.inf names files in cp932 on every system: these walk its texts by cp932 characters, never by the
// system's code page, so that a second byte that looks like '\\' or '|' stays part of its character.
// folder and name joined by one backslash.
std::string JoinOnDisc(const std::string &folder, const std::string &name);
// Whether text holds a character the installer's path check refuses (/ : * ? " < > |).
bool HasRefusedCharacter(const std::string &text);
// Whether two entries name the same file (single-byte letter case and '/' for '\\' ignored).
bool SameEntry(const std::string &a, const std::string &b);
// Whether the name after the last backslash ends in ext (single-byte letters in any case).
bool EntryHasExtension(const std::string &entry, const char *ext);

// A text for a message: in 「」, cut to a readable length on a character boundary.
std::string Quoted(const std::string &text);
std::string Number(long long value);

// What the first reading shows to be other than meant: the checks after it read inst.inf repaired so.
struct Repairs {
  std::set<int> semicolonBefore;   // lines whose first token is a key read as a value: a ';' goes before it
  std::map<size_t, char> replaced;  // bytes (by offset) read otherwise than meant, and what they stand for
  std::set<size_t> lineFeedAfter;   // the CRs of a file with CR line ends: the reader counts lines by LF
  bool any() const { return !semicolonBefore.empty() || !replaced.empty() || !lineFeedAfter.empty(); }
};
// In the repaired reading, the byte that stands for a '#' inside a quoted value: no cp932 text has it,
// and the disc's files and the findings show it as the '#' it is.
const char kNumberSign = '\xFF';
// The '#' inside quoted values and the quotes inside comments, which the reader takes otherwise than
// the publisher meant: told on their lines, and repaired.
void FindTextRepairs(Findings &findings, const std::string &fileBytes, Repairs &repairs);
// inst.inf's bytes with the repairs made; lines stay where they are.
std::string Repaired(const std::string &fileBytes, const Repairs &repairs);
// The lines of inst.inf as the reader counts them (split at LF).
std::vector<std::string> FileLines(const std::string &fileBytes);

// Statements run together for want of a semicolon: told on the line that lost it; those that can be
// repaired go to repairs.
void FindSwallowedKeys(CheckContext &context, const std::vector<std::string> &lines, Repairs &repairs);

// The checks, each over one part of inst.inf; each adds its findings to the context.
// fileBytes: inst.inf as it is on the disc, for what the reader cannot tell (the file's encoding).
void CheckSyntax(CheckContext &context, const std::string &fileBytes);
void CheckKeys(CheckContext &context);
void CheckTypes(CheckContext &context);
void CheckDataDiscSizes(CheckContext &context);
void CheckEntries(CheckContext &context);
void CheckDiscIds(CheckContext &context);
void CheckFinishFiles(CheckContext &context);
void CheckMenuAndPrograms(CheckContext &context);

// The KB the installer should count beyond the files for the type at position sel of the dialog's list:
// the sizes of its entries that are on the data disc and not on the game disc. False when that cannot be
// known (one disc, or the data disc's folder not given).
bool DataDiscOnlyKB(const CheckContext &context, int sel, unsigned long &kb);
// Whether text is a DataDiscSize value as meant: decimal digits only.
bool IsPlainNumber(const std::string &text);
// The installer's default destination: the Program Files folder of a 32-bit program on a 64-bit
// system (the longest usual one), the maker's folder, the product's folder, ending in a backslash.
std::string DefaultDestination(const CheckContext &context);
