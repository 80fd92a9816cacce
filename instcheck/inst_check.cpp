#include "instcheck/inst_check.h"

#include <windows.h>

#include <cstdio>

#include "config/inf_ctrl.h"
#include "framework/disc_files.h"
#include "instcheck/check_context.h"
#include "instcheck/inf_record.h"

namespace {
std::string WholeDiscFile(const std::string &path) {
  std::string bytes;
  std::FILE *file = OpenDiscStream(path, "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Reads text as the reader reads a file, through a file of its own in the temporary folder.
bool ReadText(const std::string &text, InfCtrl &inf, InfRecord &record) {
  wchar_t folder[MAX_PATH] = {};
  wchar_t name[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"ick", 0, name) == 0) return false;
  const std::string path = DiscPathFromWide(name);
  bool read = false;
  std::FILE *file = _wfopen(name, L"wb");
  if (file != nullptr) {
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    read = std::fclose(file) == 0 && written && !path.empty() && inf.openFromDisc(path.c_str(), &record);
    inf.close(false);
  }
  DeleteFileW(name);
  return read;
}
}  // namespace

std::string InfPathOf(const std::string &gameDisc) { return JoinOnDisc(gameDisc, "inst.inf"); }

namespace {
bool IsFolder(const std::string &path) {
  const DWORD attributes = GetDiscFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
}  // namespace

void RunInstCheck(const std::string &gameDisc, const std::string &givenDataDisc, Findings &findings) {
  if (!IsFolder(gameDisc)) {
    findings.error(1, "ゲームディスクのフォルダ" + Quoted(gameDisc) + "がありません");
    return;
  }
  // A data disc folder that is not there is a mistake on the command line, not a disc without files:
  // told alone, and the data disc is then left out of every other check.
  const bool dataMissing = !givenDataDisc.empty() && !IsFolder(givenDataDisc);
  if (dataMissing) {
    findings.error(1, "データディスクのフォルダ" + Quoted(givenDataDisc) +
                          "がありません。コマンドラインのフォルダ名を確かめてください（データディスクは調べていません）");
  }
  const std::string dataDisc = dataMissing ? std::string() : givenDataDisc;
  const std::string infPath = InfPathOf(gameDisc);
  InfCtrl inf;
  InfRecord record;
  if (infPath.size() >= MAX_PATH || !inf.openFromDisc(infPath.c_str(), &record)) {
    findings.error(1, "inst.inf を読めません（インストーラーは「設定ファイルが読めませんでした」と言って終わります）");
    return;
  }
  inf.close(false);
  const std::string bytes = WholeDiscFile(infPath);

  // Each cause is told once, where it stands; what follows is checked on inst.inf as meant, so that one
  // stray quote or missing semicolon does not become a list of its consequences. First the text (a '#'
  // in a value, a quote in a comment), then the statements read from it.
  Repairs repairs;
  FindTextRepairs(findings, bytes, repairs);
  InfCtrl textInf;
  InfRecord textRecord;
  const std::string text = repairs.any() ? Repaired(bytes, repairs) : bytes;
  const bool textRepaired = repairs.any() && ReadText(text, textInf, textRecord);
  CheckContext read(textRepaired ? textInf : inf, textRepaired ? textRecord : record, gameDisc, dataDisc, findings);
  CheckSyntax(read, bytes);
  Repairs statements;
  FindSwallowedKeys(read, FileLines(text), statements);

  InfCtrl meantInf;
  InfRecord meantRecord;
  const bool meant = statements.any() && ReadText(Repaired(text, statements), meantInf, meantRecord);
  CheckContext context(meant ? meantInf : read.inf, meant ? meantRecord : read.record, gameDisc, dataDisc, findings);
  context.swallowed = read.swallowed;
  context.dataDiscMissing = dataMissing;
  CheckKeys(context);
  CheckTypes(context);
  CheckDataDiscSizes(context);
  CheckEntries(context);
  CheckDiscIds(context);
  CheckFinishFiles(context);
  CheckMenuAndPrograms(context);
}
