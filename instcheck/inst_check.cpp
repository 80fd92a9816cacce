#include "instcheck/inst_check.h"

#include <windows.h>

#include "config/inf_ctrl.h"
#include "instcheck/check_context.h"
#include "instcheck/inf_record.h"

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
  CheckSyntax(context);
  CheckKeys(context);
  CheckTypes(context);
  CheckDataDiscSizes(context);
  CheckEntries(context);
  CheckDiscIds(context);
  CheckFinishFiles(context);
  CheckMenuAndPrograms(context);
}
