// The files of the install types on the disc folders, the data-disc sizes they make, and the disc.id
// files by which the installer tells the discs apart.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "config/inst_type_order.h"
#include "copy/disc_id.h"
#include "copy/file_size.h"
#include "framework/disc_files.h"
#include "instcheck/check_context.h"

namespace {
// The prefix of every default destination, taken as the longest usual Program Files path so that
// length checks hold on any system.
const char kProgramFiles[] = "C:\\Program Files (x86)\\";

// Owns a stream opened through OpenDiscStream and closes it when the object goes out of scope;
// file is null when opening failed.
class OpenFile {
 public:
  explicit OpenFile(const std::string &path) : file(OpenDiscStream(path, "rb")) {}
  virtual ~OpenFile() {
    if (file != nullptr) std::fclose(file);
  }
  OpenFile(const OpenFile &) = delete;
  OpenFile &operator=(const OpenFile &) = delete;
  FILE *file;
};

// Whether the two files hold the same bytes; false when either cannot be read.
bool SameBytes(const std::string &a, const std::string &b) {
  OpenFile first(a);
  OpenFile second(b);
  if (first.file == nullptr || second.file == nullptr) return false;
  // Both buffers are on the heap so that 128 KB does not sit on the stack.
  std::unique_ptr<char[]> one(new char[65536]);
  std::unique_ptr<char[]> two(new char[65536]);
  for (;;) {
    const size_t got = std::fread(one.get(), 1, 65536, first.file);
    const size_t other = std::fread(two.get(), 1, 65536, second.file);
    // Files of 70000 and 70001 bytes match in the first 65536-byte chunk; the second reads give
    // 4464 and 4465 bytes, so the answer is false.
    if (got != other || std::memcmp(one.get(), two.get(), got) != 0) return false;
    // Both reads return 0 only once both files have ended at the same point; a read error gives
    // false instead of a match.
    if (got == 0) return !std::ferror(first.file) && !std::ferror(second.file);
  }
}

// Returns an empty string when the file cannot be opened, the same result as for an empty file.
std::string WholeFile(const std::string &path) {
  OpenFile in(path);
  std::string bytes;
  if (in.file == nullptr) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.file)) > 0) bytes.append(buffer, got);
  return bytes;
}

// Only the text shown in messages; the test itself is done by HasRefusedCharacter.
const char kRefusedCharacters[] = "/ : * ? \" < > |";

// Tests one entry of a type: where it lies on the two discs, whether a copy on both discs is the
// same, its length under destination, a leading backslash and refused characters.
void CheckEntry(CheckContext &context, const std::string &type, const std::string &entry, int line,
                const std::string &destination) {
  const bool game = CheckContext::isOnDisc(context.gameDisc, entry);
  const bool data = CheckContext::isOnDisc(context.dataDisc, entry);
  const std::string what = "インストールタイプ" + Quoted(type) + "のファイル" + Quoted(entry);
  // With one disc the entry must be on the game disc. With two discs an entry missing from both is
  // only reported when the data disc folder was given, since otherwise it may lie there unchecked.
  if (!game) {
    if (!context.twoDiscs() && data) {
      context.findings.error(line, what +
                                       "はデータディスクにしかありませんが、DataDiscID がないためインストーラーは"
                                       "データディスクを求めません");
    } else if (!context.twoDiscs()) {
      context.findings.error(line, what + "がゲームディスクにありません");
    } else if (!data && !context.dataDisc.empty()) {
      context.findings.error(line, what + "がどちらのディスクにもありません");
    }
  } else if (data &&
             !SameBytes(CheckContext::onDisc(context.gameDisc, entry), CheckContext::onDisc(context.dataDisc, entry))) {
    context.findings.error(line, what +
                                     "はゲームディスクとデータディスクで内容が異なります（ゲームディスクにある"
                                     "ものがコピーされます）");
  }

  const size_t length = destination.size() + entry.size();
  // The limit is 258 bytes. With "C:\\Program Files (x86)\\Maker\\Game\\" (34 bytes), an entry of
  // 224 bytes gives 258 and passes, while 225 bytes gives 259 and is reported.
  if (length + 2 > MAX_PATH) {
    context.findings.error(line, what + "は既定のインストール先" + Quoted(destination) + "の下で " +
                                     Number(static_cast<long long>(length)) +
                                     " バイトになります。インストーラーはインストール先フォルダとファイル名を合わせて "
                                     "258 バイトまでしか受け付けません");
  }
  if (!entry.empty() && entry[0] == '\\') {
    // Copied below the destination all the same, but recorded as written: the uninstaller, which
    // removes only paths below the destination, then leaves the file behind.
    context.findings.error(line, what +
                                     "が「\\」で始まっています。インストーラーはインストール先にコピーしますが、"
                                     "書かれたままの名前で記録するため、アンインストーラーがこのファイルを削除しません。"
                                     "先頭の「\\」を取ってください");
  }
  if (HasRefusedCharacter(entry)) {
    context.findings.error(line, what + "の名前に、インストーラーがパスに認めない文字（" +
                                     std::string(kRefusedCharacters) + "）があります");
  }
}

// Does nothing when the key is unset or that disc's folder was not given. The checks run in order
// (presence, then a trailing line break, then the first line) and stop at the first failure.
void CheckDiscId(CheckContext &context, const std::string &folder, const char *idKey, const char *discName) {
  const std::string &id = context.inf.get(idKey, 0);
  if (id.empty() || folder.empty()) return;
  const int line = context.record.valueLine(idKey, 0);
  const std::string path = CheckContext::onDisc(folder, "disc.id");
  std::string firstLine;
  const bool present = CheckContext::isOnDisc(folder, "disc.id");
  if (!present) {
    context.findings.error(line, std::string(discName) + "に disc.id がありません（" + idKey + " の" + Quoted(id) +
                                     "だけを改行なしで書いたファイルが要ります）");
    return;
  }
  const std::string bytes = WholeFile(path);
  // Only the last byte is tested; an empty disc.id goes on to the comparison of its first line.
  if (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
    context.findings.error(line, std::string(discName) +
                                     "の disc.id が改行で終わっています。改行があるとディスクを"
                                     "認識できません（" +
                                     Quoted(id) + "だけを改行なしで書きます）");
    return;
  }
  // firstLine stays empty when ReadDiscIdLine fails, so the message then quotes an empty text.
  if (!ReadDiscIdLine(path.c_str(), firstLine) || !DiscIdLineMatches(firstLine, id)) {
    context.findings.error(line, std::string(discName) + "の disc.id の内容" + Quoted(firstLine) + "が " + idKey +
                                     " の" + Quoted(id) + "と一致しません");
  }
}
}  // namespace

// "0012" passes, but "", "+12", " 12" and "1.5" do not.
bool IsPlainNumber(const std::string &text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// For VenderName "Maker" and AppName "Game" this gives "C:\\Program Files (x86)\\Maker\\Game\\".
std::string DefaultDestination(const CheckContext &context) {
  return std::string(kProgramFiles) + context.inf.get("VenderName", 0) + "\\" + context.inf.get("AppName", 0) + "\\";
}

// sel is a position in InstTypeOrder's list of the type names, and kb is 0 whenever the answer is
// false. For example, with a.dat on the game disc, b.dat only on the data disc at 1500 KB and
// c.dat on neither disc, kb is 1500.
bool DataDiscOnlyKB(const CheckContext &context, int sel, unsigned long &kb) {
  kb = 0;
  if (!context.twoDiscs() || context.dataDisc.empty()) return false;
  const std::vector<std::string> shown = InstTypeOrder(context.typeNames);
  if (sel < 0 || static_cast<size_t>(sel) >= shown.size()) return false;
  DWORD total = 0;
  for (const std::string &entry : context.values(shown[static_cast<size_t>(sel)])) {
    // Entries on the game disc are skipped, since the installer copies those from the game disc;
    // entries not found on the data disc have no size to add.
    if (CheckContext::isOnDisc(context.gameDisc, entry) || !CheckContext::isOnDisc(context.dataDisc, entry)) continue;
    total += getFileSizeKB(CheckContext::onDisc(context.dataDisc, entry).c_str());
  }
  kb = total;
  return true;
}

void CheckDataDiscSizes(CheckContext &context) {
  const std::vector<std::string> shown = InstTypeOrder(context.typeNames);
  for (size_t sel = 0; sel < shown.size(); ++sel) {
    const int at = static_cast<int>(sel);
    unsigned long kb = 0;
    // A false answer here does not depend on a position inside the list, so every later position
    // would fail the same way.
    if (!DataDiscOnlyKB(context, at, kb)) return;
    // The value is taken at the same position as the list entry, because the dialog pairs the i-th
    // DataDiscSize with the i-th listed item.
    const std::string &value = context.inf.get("DataDiscSize", at);
    if (!value.empty() && !IsPlainNumber(value)) continue;  // told as not a number, with this value
    int read = 0;
    context.inf.getInt("DataDiscSize", at, read);
    // A missing value reads as 0, which is right when nothing is only on the data disc.
    if (value.empty() ? kb == 0 : static_cast<unsigned long>(static_cast<DWORD>(read)) == kb) continue;
    context.findings.warning(context.record.valueLine("DataDiscSize", at),
                             "インストールタイプ" + Quoted(shown[sel]) + "（一覧の " + Number(at + 1) +
                                 " 番目）のデータディスクにだけある"
                                 "ファイルは " +
                                 Number(static_cast<long long>(kb)) + " KB ですが、DataDiscSize の " + Number(at + 1) +
                                 " 番目は" + (value.empty() ? std::string("ありません") : Quoted(value) + "です") +
                                 "。正しい値は" + Quoted(Number(static_cast<long long>(kb))) + "です");
  }
}

// Checks the default destination built from VenderName and AppName first, then each file entry of
// every install type once against that destination.
void CheckEntries(CheckContext &context) {
  const std::string destination = DefaultDestination(context);
  // On the line of the key that holds the character.
  for (const char *key : {"VenderName", "AppName"}) {
    if (!HasRefusedCharacter(context.inf.get(key, 0))) continue;
    context.findings.error(context.record.valueLine(key, 0),
                           "既定のインストール先" + Quoted(destination) + "に、インストーラーがパスに認めない文字（" +
                               std::string(kRefusedCharacters) + "）があります（" + key + "）");
  }
  // sizeof counts the terminator, giving 11, so any destination longer than 249 bytes is reported
  // on the line of AppName.
  if (destination.size() + sizeof("uninst.inf") > MAX_PATH) {
    context.findings.error(context.record.valueLine("AppName", 0),
                           "既定のインストール先" + Quoted(destination) + "が長すぎてインストールできません");
  }
  // When the data disc folder was given but does not exist, that has been reported already, so no
  // second warning is made.
  if (context.twoDiscs() && context.dataDisc.empty() && !context.dataDiscMissing) {
    context.findings.warning(context.record.valueLine("DataDiscID", 0),
                             "DataDiscID がありますが、データディスクのフォルダが指定されていないため、データディスクの"
                             "ファイルは調べていません（instcheck ゲームディスク データディスク）");
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < context.typeNames.size(); ++i) {
    const std::string &type = context.typeNames[i];
    // A type name swallowed into another statement is left out, together with all of its entries.
    if (context.swallowed.count(std::make_pair(std::string("InstType"), type)) > 0) continue;
    const int count = context.inf.count(type.c_str());
    for (int j = 0; j < count; ++j) {
      const std::string &entry = context.inf.get(type.c_str(), j);
      // seen is shared by all types, so an entry string listed under several types is checked only
      // for the first type that names it; the comparison is by exact bytes, not by SameEntry.
      if (context.swallowed.count(std::make_pair(type, entry)) > 0 || !seen.insert(entry).second) continue;
      CheckEntry(context, type, entry, context.record.valueLine(type, j), destination);
    }
  }
}

void CheckDiscIds(CheckContext &context) {
  if (!context.dataDisc.empty() && !context.twoDiscs()) {
    context.findings.error(1,
                           "データディスクのフォルダが指定されましたが、DataDiscID がないためインストーラーはデータ"
                           "ディスクを求めません");
  }
  if (context.twoDiscs() && context.inf.get("GameDiscID", 0).empty()) {
    context.findings.error(context.record.valueLine("DataDiscID", 0),
                           "DataDiscID がありますが GameDiscID がないため、ゲームディスクに戻ることができません");
  }
  // Each disc's disc.id is checked only when its ID key is set and its folder was given.
  CheckDiscId(context, context.gameDisc, "GameDiscID", "ゲームディスク");
  CheckDiscId(context, context.dataDisc, "DataDiscID", "データディスク");
}
