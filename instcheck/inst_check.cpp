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
}  // namespace

std::string InfPathOf(const std::string &gameDisc) { return JoinOnDisc(gameDisc, "inst.inf"); }

void RunInstCheck(const std::string &gameDisc, const std::string &dataDisc, Findings &findings) {
  const std::string infPath = InfPathOf(gameDisc);
  InfCtrl inf;
  InfRecord record;
  if (infPath.size() >= MAX_PATH || !inf.openFromDisc(infPath.c_str(), &record)) {
    findings.error(1, "inst.inf を読めません（インストーラーは「設定ファイルが読めませんでした」と言って終わります）");
    return;
  }
  inf.close(false);
  CheckContext context(inf, record, gameDisc, dataDisc, findings);
  CheckSyntax(context, WholeDiscFile(infPath));
  CheckKeys(context);
  CheckTypes(context);
  CheckDataDiscSizes(context);
  CheckEntries(context);
  CheckDiscIds(context);
  CheckFinishFiles(context);
  CheckMenuAndPrograms(context);
}
