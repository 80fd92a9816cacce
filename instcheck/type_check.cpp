// The install types: each names a key of files; descriptions and data-disc sizes, one per type, go
// by the order of the dialog's list, the Japanese order of the names on every system.
#include "config/inst_type_order.h"
#include "instcheck/check_context.h"

namespace {
// The right value of a DataDiscSize, when the discs tell it.
std::string RightValue(const CheckContext &context, int sel) {
  unsigned long kb = 0;
  if (!DataDiscOnlyKB(context, sel, kb)) return std::string();
  return "。正しい値は" + Quoted(Number(static_cast<long long>(kb))) + "です";
}

void CheckCount(CheckContext &context, const char *key, bool expected) {
  const int count = context.inf.count(key);
  const int types = static_cast<int>(context.typeNames.size());
  if (count == types || (count == 0 && !expected)) return;
  context.findings.warning(
      context.record.keyLine(key),
      Quoted(key) + "の値は " + Number(count) + " 個ありますが、インストールタイプは " + Number(types) + " 個です");
}
}  // namespace

void CheckTypes(CheckContext &context) {
  const std::vector<std::string> &names = context.typeNames;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string &name = names[i];
    if (context.swallowed.count(std::make_pair(std::string("InstType"), name)) > 0) continue;
    if (context.inf.count(name.c_str()) > 0) continue;
    context.findings.error(context.record.valueLine("InstType", static_cast<int>(i)),
                           "インストールタイプ" + Quoted(name) + "のファイルを並べるキー" + Quoted(name) +
                               "がないため、このタイプは何もインストールしません");
  }

  // With one type the dialog hides the description; with a data disc every type needs its size.
  CheckCount(context, "InstTypeDesc", names.size() > 1);
  CheckCount(context, "DataDiscSize", context.twoDiscs());
  const int sizes = context.inf.count("DataDiscSize");
  for (int i = 0; i < sizes; ++i) {
    const std::string &value = context.inf.get("DataDiscSize", i);
    if (IsPlainNumber(value)) continue;
    int read = 0;
    context.inf.getInt("DataDiscSize", i, read);
    context.findings.error(context.record.valueLine("DataDiscSize", i),
                           Quoted("DataDiscSize") + "の " + Number(i + 1) + " 番目の値" + Quoted(value) +
                               "は KB の数ではありません。インストーラーは " + Number(read) +
                               " と読みます（数字だけで書きます）" + RightValue(context, i));
  }

  const std::vector<std::string> shown = InstTypeOrder(names);
  if (shown == names) return;
  // Not in sorted order: tell what the dialog puts beside each type, so that the publisher can see
  // whether the descriptions and sizes were written in the list's order.
  for (size_t sel = 0; sel < shown.size(); ++sel) {
    int offered = 0;
    for (size_t j = 0; j < names.size(); ++j) {
      if (names[j] == shown[sel]) {
        offered = static_cast<int>(j);
        break;
      }
    }
    const int at = static_cast<int>(sel);
    const std::string &desc = context.inf.get("InstTypeDesc", at);
    const std::string &size = context.inf.get("DataDiscSize", at);
    context.findings.note(context.record.valueLine("InstType", offered),
                          "インストールタイプは名前順に表示されます。一覧の " + Number(at + 1) + " 番目" +
                              Quoted(shown[sel]) + "を選ぶと、説明は InstTypeDesc の " + Number(at + 1) + " 番目" +
                              (desc.empty() ? std::string("（なし）") : Quoted(desc)) +
                              "、必要な容量に足す KB は DataDiscSize の " + Number(at + 1) + " 番目" +
                              (size.empty() ? std::string("（なし）") : Quoted(size)) + "です");
  }
}
