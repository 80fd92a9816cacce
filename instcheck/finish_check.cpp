// What the installer reads besides the install types: the picture at the start, the files at the end of
// an installation, the shortcuts and the uninstaller it registers, and the program it launches.
#include <windows.h>

#include <cstdio>

#include "instcheck/check_context.h"
#include "framework/disc_files.h"

namespace {
// The discs that may be in the drive when the installation ends: both when there are two.
struct DiscAtEnd {
  const std::string *folder;
  const char *name;
};

std::vector<DiscAtEnd> DiscsAtEnd(const CheckContext &context) {
  std::vector<DiscAtEnd> discs;
  discs.push_back({&context.gameDisc, "ゲームディスク"});
  if (context.twoDiscs() && !context.dataDisc.empty()) discs.push_back({&context.dataDisc, "データディスク"});
  return discs;
}

bool InstalledBy(const CheckContext &context, const std::string &type, const std::string &file) {
  for (const std::string &entry : context.values(type)) {
    if (SameEntry(entry, file)) return true;
  }
  return false;
}

unsigned long Little(const unsigned char *bytes, int count) {
  unsigned long value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Whether the file is a Windows bitmap that a picture control can show: the file header, an info header
// of a known size with one plane, a known depth and compression, and pixels inside the file. Judged from
// the bytes: loading it through the window system would start a desktop under Wine.
bool IsBitmap(const std::string &path) {
  FILE *file = OpenDiscStream(path, "rb");
  if (file == nullptr) return false;
  unsigned char head[54] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  if (got < 26 || head[0] != 'B' || head[1] != 'M' || size <= 0) return false;
  const unsigned long pixels = Little(head + 10, 4);
  const unsigned long infoSize = Little(head + 14, 4);
  if (pixels >= static_cast<unsigned long>(size)) return false;
  if (infoSize == 12) return Little(head + 22, 2) == 1;  // the old core header: planes at 22
  if (got < 54 || (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124))
    return false;
  const long width = static_cast<long>(Little(head + 18, 4));
  const unsigned long planes = Little(head + 26, 2);
  const unsigned long depth = Little(head + 28, 2);
  const unsigned long compression = Little(head + 30, 4);
  const bool knownDepth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  return width > 0 && Little(head + 22, 4) != 0 && planes == 1 && knownDepth && compression <= 3;
}

// Each program the installer registers must be installed by every type, or some installation gets a
// shortcut or an Uninstall entry that names no file.
void CheckInstalledByEveryType(CheckContext &context, const std::string &file, int line, const std::string &what) {
  for (const std::string &type : context.typeNames) {
    if (context.inf.count(type.c_str()) == 0 || InstalledBy(context, type, file)) continue;
    context.findings.error(line,
                           what + Quoted(file) + "をインストールタイプ" + Quoted(type) + "はインストールしません");
  }
}
}  // namespace

void CheckFinishFiles(CheckContext &context) {
  const std::vector<DiscAtEnd> discs = DiscsAtEnd(context);
  bool readmeSomewhere = false;
  for (const DiscAtEnd &disc : discs)
    readmeSomewhere = readmeSomewhere || CheckContext::isOnDisc(*disc.folder, "readme.1st");
  for (const DiscAtEnd &disc : discs) {
    // Without any readme.1st the final view shows the standard text; with one on the other disc only, the
    // text would depend on the disc left in the drive.
    if (readmeSomewhere && !CheckContext::isOnDisc(*disc.folder, "readme.1st")) {
      context.findings.warning(1, std::string("readme.1st が") + disc.name + "にありません。インストールの終わりに" +
                                      disc.name + "がドライブにあると、readme.1st の代わりに標準の文が表示されます");
    }
  }
  const std::string &winFile = context.inf.get("CopyToWinDir", 0);
  if (!winFile.empty()) {
    for (const DiscAtEnd &disc : discs) {
      if (CheckContext::isOnDisc(*disc.folder, winFile)) continue;
      context.findings.error(context.record.valueLine("CopyToWinDir", 0),
                             "CopyToWinDir のファイル" + Quoted(winFile) + "が" + disc.name +
                                 "にありません。インストールの終わりに" + disc.name +
                                 "がドライブにあると、Windows フォルダにコピーされません");
    }
  }
  const std::string &image = context.inf.get("Image", 0);
  if (!image.empty()) {
    const int line = context.record.valueLine("Image", 0);
    if (!CheckContext::isOnDisc(context.gameDisc, image)) {
      context.findings.warning(line, "Image のファイル" + Quoted(image) + "がゲームディスクにありません");
    } else if (!IsBitmap(CheckContext::onDisc(context.gameDisc, image))) {
      context.findings.warning(line, "Image のファイル" + Quoted(image) + "はビットマップ（.bmp）として読めません");
    }
  }
}

void CheckMenuAndPrograms(CheckContext &context) {
  const bool additive = context.inf.get("AdditiveInstall", 0) == "enable";
  // An additional installation makes no shortcut: its menu items are never read.
  const std::vector<std::string> items = additive ? std::vector<std::string>() : context.values("MenuItem");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string &item = items[i];
    const int count = context.inf.count(item.c_str());
    const int line =
        count > 0 ? context.record.keyLine(item) : context.record.valueLine("MenuItem", static_cast<int>(i));
    if (count < 2) {
      context.findings.error(line, "メニュー項目" + Quoted(item) +
                                       "には、インストール先からの対象のパスと説明の 2 つの"
                                       "値が要りますが、" +
                                       Number(count) + " 個しかありません");
    } else if (count > 2) {
      context.findings.warning(context.record.valueLine(item, 2),
                               "メニュー項目" + Quoted(item) + "の値は " + Number(count) +
                                   " 個ありますが、使われるのは最初の 2 つ（対象と説明）だけです");
    }
    if (count >= 1) {
      CheckInstalledByEveryType(context, context.inf.get(item.c_str(), 0), context.record.valueLine(item, 0),
                                "メニュー項目" + Quoted(item) + "の対象");
    }
  }

  // An additional installation adds to one that has its uninstaller already.
  const std::string &uninstaller = context.inf.get("Uninstaller", 0);
  if (!uninstaller.empty() && !additive) {
    CheckInstalledByEveryType(context, uninstaller, context.record.valueLine("Uninstaller", 0), "Uninstaller の");
  }

  if (!context.inf.get("LaunchIfInst", 0).empty() && !context.typeNames.empty()) {
    const std::string &first = context.typeNames.front();
    const std::string &program = context.inf.get(first.c_str(), 0);
    if (!EntryHasExtension(program, ".exe")) {
      context.findings.error(context.record.valueLine("LaunchIfInst", 0),
                             "LaunchIfInst がありますが、起動されるのは最初のインストールタイプ" + Quoted(first) +
                                 "の最初のファイル" + Quoted(program) + "で、.exe ではありません");
    }
  }
}
