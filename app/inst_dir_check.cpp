// The destination check of the start button: the folder's length, its existence (created when the user
// agrees), the write rights, and the preparation of the copy job with its totals.
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/inst_settings.h"
#include "app/start_texts.h"
#include "copy/directories.h"
#include "framework/ui_text.h"
#include "sysinfo/access_rights.h"
#include "sysinfo/path_rules.h"

namespace {
// The folder without its final backslash (a drive root keeps it).
std::string WithoutFinalBackslash(const char *folder) {
  std::vector<char> buffer(folder, folder + std::strlen(folder) + 1);
  PathRemoveBackslashA(buffer.data());
  return buffer.data();
}

bool Listed(const std::vector<std::string> &folders, const std::string &folder) {
  for (const std::string &each : folders)
    if (SamePath(each, folder)) return true;
  return false;
}

// Every folder from folder up to, not including, the one that was there (before) is this run's, also those of
// a failed attempt.
void NoteFoldersMade(const std::string &folder, const std::string &before, std::vector<std::string> &made) {
  std::vector<char> walk(folder.begin(), folder.end());
  walk.push_back('\0');
  while (!SamePath(walk.data(), before) && PathIsDirectoryA(walk.data())) {
    if (!Listed(made, walk.data())) made.push_back(walk.data());
    if (!PathRemoveFileSpecA(walk.data())) break;
  }
}

// folder, or the deepest folder above it that this run did not make: a folder made at an earlier press of the
// start button (whose shortcut dialog was then cancelled) was not there before the installation either.
std::string ExistedBeforeRun(const std::string &folder, const std::vector<std::string> &madeByRun) {
  std::vector<char> walk(folder.begin(), folder.end());
  walk.push_back('\0');
  while (Listed(madeByRun, walk.data()))
    if (!PathRemoveFileSpecA(walk.data())) break;
  return walk.data();
}
}  // namespace

int InstSettings::checkInstDir(const InstTypeInfo &type, const char *src, const char *dest) {
  const size_t folderLength = std::strlen(dest);
  const std::string folder = PathInText(dest);
  // Every destination path (folder, entry, one separator and the terminator) must fit a path buffer, and so
  // must the folder itself, which the copy job keeps in one, and the uninst.inf that finishing writes there.
  static const char kUninstInf[] = "uninst.inf";
  bool tooLong = folderLength + sizeof(kUninstInf) > MAX_PATH;
  for (const std::string &entry : type.entries) {
    if (entry.size() + folderLength + 2 > MAX_PATH) tooLong = true;
    if (tooLong) break;
  }
  if (tooLong) {
    const StartText refused = FolderTooLong(dest);
    showMessage(refused.text.c_str(), refused.caption, MB_OK | MB_ICONERROR);
    return INSTDIR_ERROR;
  }

  additive = inf.get("AdditiveInstall", 0) == "enable";

  if (!PathIsDirectoryA(dest)) {
    if (additive) return INSTDIR_ERROR;
    std::string text = "指定されたフォルダ" + folder + "は存在しません。作成しますか？";
    if (showMessage(text.c_str(), "確認", MB_YESNO | MB_ICONQUESTION) != IDYES) return INSTDIR_DECLINED;
    std::vector<char> existed(folderLength + 1, '\0');
    bool made = makeDirectory(dest, existed.data(), &journal);
    const std::string before = WithoutFinalBackslash(existed.data());
    NoteFoldersMade(WithoutFinalBackslash(dest), before, installFoldersMade);
    if (!made) return INSTDIR_ERROR;
    installFolderExisted = ExistedBeforeRun(before, installFoldersMade);
  } else {
    if (!CheckFolderRights(dest)) {
      std::string text = "現在のユーザは指定されたフォルダ\"" + folder +
                         "\"への書き込み権限がありません。別のフォルダを指定してください。";
      showMessage(text.c_str(), "セキュリティ警告", MB_OK | MB_ICONINFORMATION);
      return INSTDIR_ERROR;
    }
    if (!additive) {
      std::string text = "指定されたフォルダ\"" + folder +
                         "\"は既に存在します。\nこのフォルダにインストールした場合、このフォルダに含まれるファイル"
                         "が上書きされる恐れがあります。続行しますか？";
      if (showMessage(text.c_str(), "確認", MB_YESNO | MB_ICONQUESTION) != IDYES) return INSTDIR_DECLINED;
    }
    installFolderExisted = ExistedBeforeRun(WithoutFinalBackslash(dest), installFoldersMade);
  }

  if (prepared) return INSTDIR_OK;
  prepared = copyJob.prepare(type, src, dest);
  int discKB = 0;
  inf.getInt("DataDiscSize", selectedTypeIndex, discKB);
  totalKB = static_cast<DWORD>(discKB) + entrySizesKB(src, type);
  copiedKB = 0;
  chosenType = type;
  programGroupFolder.clear();
  desktopShortcutPath.clear();
  return INSTDIR_OK;
}
