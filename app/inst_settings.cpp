// The settings object: reading inst.inf, and the state of the copy job between the start button and the end.
#include "app/inst_settings.h"

#include <climits>
#include <cstring>

#include "config/setup_log.h"
#include "framework/prompt.h"

// The journal is handed to the copy job at construction, so the job records its changes in this
// object's journal from its first step on.
InstSettings::InstSettings() : messageRoutine(ShowPrompt) { copyJob.useJournal(&journal); }

InstSettings::~InstSettings() = default;

int InstSettings::loadInstInf(const char *infPath, InstTypeList &types) {
  // The store keeps a path buffer of its own; a longer path would open some other file.
  if (infPath == nullptr || std::strlen(infPath) >= MAX_PATH) return 3;
  // A null path, or one of MAX_PATH bytes or more, is refused with the same 3 as a file that
  // cannot be opened.
  if (!inf.openFromDisc(infPath)) return 3;
  int typeCount = inf.count("InstType");
  // Each InstType value names a type, and that name is also the key whose values become the type's
  // entries; count is updated after every push so it always equals the vector's size.
  for (int i = 0; i < typeCount; ++i) {
    InstTypeInfo type(inf.get("InstType", i));
    int entryCount = inf.count(type.name.c_str());
    for (int j = 0; j < entryCount; ++j) type.entries.push_back(inf.get(type.name.c_str(), j));
    types.types.push_back(type);
    types.count = static_cast<int>(types.types.size());
  }
  copyJob.setDiscIDs(inf.get("GameDiscID", 0), inf.get("DataDiscID", 0));
  inf.close(false);
  return 0;
}

// A path with no file is journalled as one to create; an existing file is first copied aside and
// that copy is journalled, and a failure of either step gives false.
bool InstSettings::announceFile(const std::string &path) {
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return journal.fileToCreate(path);
  SetAsideFile copy;
  return CopyAside(path, copy) && journal.fileCopiedAside(copy);
}

// Both checks are needed: a job that was never prepared, or is no longer running, is left
// unchanged and the cancel is not reported as taken.
bool InstSettings::requestCancel() {
  if (!prepared || !copyJob.isRunning()) return false;
  return copyJob.requestCancel();
}

void InstSettings::reset() {
  prepared = false;
  messageRoutine = ShowPrompt;
  copyJob.deactivate();
}

// When nothing is prepared, the job is not stepped at all; after COPY_ALL_DONE, prepared turns
// false, so the next call returns COPY_NOT_PREPARED.
IoResult InstSettings::poll() {
  IoResult result;
  if (!prepared) {
    result.status = COPY_NOT_PREPARED;
    return result;
  }
  IoResult stepped = copyJob.step();
  if (stepped.status == COPY_ALL_DONE) prepared = false;
  copiedKB = stepped.count;
  // A total far too small must not overflow the percentage.
  double ratio = getProgress() * 100.0;
  // For example, with totalKB 200 and copiedKB 50, ratio is 25.0 and percent is 25; a ratio at or
  // above INT_MAX is clamped to INT_MAX.
  int percent = ratio < static_cast<double>(INT_MAX) ? static_cast<int>(ratio) : INT_MAX;
  trace.print("total", "%d", static_cast<int>(totalKB));
  trace.print("copyed", "%d", static_cast<int>(copiedKB));
  trace.print("percent", "%d [%%]", percent);
  result.status = stepped.status;
  result.count = static_cast<DWORD>(percent);
  return result;
}

double InstSettings::getProgress() const {
  if (totalKB == 0) return 0.0;
  return static_cast<double>(copiedKB) / static_cast<double>(totalKB);
}

DWORD InstSettings::entrySizesKB(const char *src, const InstTypeInfo &type) {
  // The NUL between name and source keeps keys apart: name "ab" with src "c" and name "a" with src
  // "bc" give different keys; a null src is keyed as empty.
  std::string key = type.name + '\0' + (src != nullptr ? src : "");
  auto counted = entryKBCounted.find(key);
  if (counted != entryKBCounted.end()) return counted->second;
  DWORD kb = copyJob.sumEntrySizesKB(src, type);
  entryKBCounted.emplace(key, kb);
  return kb;
}

int InstSettings::showMessage(const char *text, const char *caption, UINT flags) const {
  if (messageRoutine == nullptr) return 0;
  return messageRoutine(nullptr, text, caption, flags);
}
