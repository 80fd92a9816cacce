#include "app/unattended_install.h"

#include <shlwapi.h>

#include <vector>

#include "app/install_facts.h"
#include "app/interrupted_run.h"
#include "app/name_reserve.h"
#include "app/path_text.h"
#include "app/restore_report.h"
#include "app/start_texts.h"
#include "app/unattended_answers.h"
#include "app/unattended_discs.h"
#include "config/inst_type_order.h"
#include "config/journal_file.h"
#include "config/setup_log.h"
#include "copy/drive_space.h"
#include "framework/disc_files.h"
#include "framework/prompt.h"
#include "framework/ui_text.h"
#include "sysinfo/access_rights.h"
#include "sysinfo/path_rules.h"
#include "sysinfo/sysinf.h"
#include "ui/shortcut_dlg.h"

namespace {
// A log line stays one line: the log's notes are cut at 1023 bytes.
std::string Clipped(const std::string &text) {
  const size_t kMost = 900;
  if (text.size() <= kMost) return text;
  size_t end = 0;
  // Cut between characters: a cp932 lead byte keeps its trail byte.
  while (end < kMost) end += IsDBCSLeadByteEx(932, static_cast<BYTE>(text[end])) ? 2 : 1;
  return text.substr(0, end) + "…";
}

// Why the guided run's start button would refuse folder as the destination; empty when it would not.
std::string DestinationRefused(const std::string &folder) {
  std::string dest = TrimBlanks(folder);
  AddBackslash(dest);
  if (dest.size() >= MAX_PATH) return Clipped(OneLine(FolderTooLong(dest).text));
  int reason = DRIVE_PATH_OK;
  if (!checkDrivePath(dest.c_str(), &reason)) return OneLine(DrivePathRefused(reason).text) + " " + dest;
  return std::string();
}

// A command-line value as a path of the system; false when its code page cannot write it.
bool SystemPathOf(const std::wstring &wide, std::string &path) {
  path = PathFromWide(wide);
  return WideFromPath(path) == wide;
}

// A command-line value as cp932 text, the text of inst.inf; false when cp932 cannot write it.
bool InfTextOf(const std::wstring &wide, std::string &text) {
  text = TextFromWide(wide);
  return WideFromText(text) == wide;
}
}  // namespace

UnattendedInstall::UnattendedInstall(const UnattendedOptions &options, const std::wstring &commandLine)
    : options_(options), commandLine_(commandLine) {}

UnattendedInstall::~UnattendedInstall() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
  SetPromptRoutine(previousPrompt_);
  if (comInitialized_) CoUninitialize();
}

int UnattendedInstall::run() {
  // Nothing of this run may show itself or wait for anybody. The multithreaded apartment makes no hidden
  // COM window for the shortcuts, as the single-threaded one would (on Wine a top-level window).
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  previousPrompt_ = SetPromptRoutine(UnattendedAnswer);
  settings.messageRoutine = ShowPrompt;
  mutex_ = TakeInstallerMutex();
  if (options_.log.given) {
    // Another installer may be writing this very log: it is then only added to.
    const bool fresh = mutex_ != nullptr;
    if (!setupLog.writeTo(options_.log.value, fresh)) return UNATTENDED_REFUSED;
  }
  setupLog.print("無人インストール開始: %s\n", Clipped(OneLine(TextFromWide(commandLine_))).c_str());
  if (mutex_ == nullptr) return refuse("他のインストーラーが実行中です");
  if (!options_.error.empty()) return refuse(Clipped(TextFromWide(options_.error)));
  return install();
}

int UnattendedInstall::install() {
  if (!CheckInstallRights()) {
    return refuse("現在のユーザはインストールに必要な権限をもっていません。別のユーザでログオンするか、管理者にお問い合わせ"
                  "ください");
  }

  if (sourceFolder.empty()) sourceFolder = DiscFolderOfProgram();
  if (sourceFolder.empty() || settings.loadInstInf((sourceFolder + "inst.inf").c_str(), instTypes) != 0)
    return refuse("設定ファイルが読めませんでした。インストールを中断します");
  const InfCtrl &inf = settings.inf;
  const std::string appNameW = inf.get("AppNameW", 0);
  setupLog.print("設定ファイル: %sinst.inf (%s)\n", sourceFolder.c_str(), appNameW.c_str());

  // Every value of the command line is checked before anything is written.
  std::vector<std::string> typeNames;
  for (const InstTypeInfo &type : instTypes.types) typeNames.push_back(type.name);
  const std::vector<std::string> sortedTypes = InstTypeOrder(typeNames);
  if (sortedTypes.empty()) return refuse("インストールタイプがありません");
  std::string typeName = sortedTypes.front();
  if (options_.type.given && (!InfTextOf(options_.type.value, typeName) || typeName.empty()))
    return refuse("インストールタイプ名を Shift-JIS で書けません");
  int typeIndex = -1;
  for (size_t i = 0; i < sortedTypes.size(); ++i)
    if (sortedTypes[i] == typeName) typeIndex = static_cast<int>(i);
  if (typeIndex < 0) {
    std::string known;
    for (const std::string &name : sortedTypes) known += " 「" + name + "」";
    return refuse(Clipped("インストールタイプ「" + typeName + "」はありません。使えるタイプ:" + known));
  }
  InstTypeInfo type;
  for (const InstTypeInfo &each : instTypes.types)
    if (each.name == typeName) type = each;

  std::string folderGiven;
  if (options_.folder.given) {
    if (!SystemPathOf(options_.folder.value, folderGiven))
      return refuse("/D= のフォルダ名をこのシステムの文字コードで書けません");
    // Checked again below for the folder chosen; a mistake in the given one is refused before anything
    // is written.
    const std::string refused = DestinationRefused(folderGiven);
    if (!refused.empty()) return refuse(refused);
  }
  std::string dataFolder;
  if (options_.data.given) {
    dataFolder = DiscPathFromWide(options_.data.value);
    if (dataFolder.empty()) return refuse("/DATA= のフォルダ名を Shift-JIS で書けません");
  }
  RegistrationChoices choices;
  choices.programGroup = DefaultProgramGroup(inf);
  if (options_.group.given && !SystemPathOf(options_.group.value, choices.programGroup))
    return refuse("/GROUP= のプログラムグループ名をこのシステムの文字コードで書けません");
  choices.shortcuts = !options_.noShortcuts;
  choices.desktopShortcut = !options_.noDesktop;
  choices.allUsers = SysInf::IsWinNT() && !options_.currentUser;

  const bool additive = inf.get("AdditiveInstall", 0) == "enable";
  if (!additive && choices.shortcuts) {
    switch (CheckProgramGroup(choices.programGroup, choices.allUsers, ShortcutNameReserve(inf))) {
      case GROUP_TOO_LONG:
        return refuse("プログラムグループ「" + choices.programGroup + "」が長すぎるため、ショートカットを作成できません");
      case GROUP_BAD_CHARACTER:
        return refuse("プログラムグループ「" + choices.programGroup +
                      "」に使用できない文字が含まれています (; , = { } # \" タブ 改行)");
      default:
        break;
    }
  }

  // An interrupted installation of this product is put back before anything looks at what is installed.
  std::vector<RestoreFailure> notBack;
  const RecoveryOutcome recovered =
      RecoverInterruptedRun(settings.journal, JournalPathFor(inf.get("VenderName", 0), inf.get("AppName", 0)), notBack);
  recoveryChanged_ = recovered != RECOVERY_NONE;
  const size_t recordsBefore = settings.journal.size();
  const StartText recoveryTold = RecoveryMessage(recovered, notBack);
  if (recovered == RECOVERY_INCOMPLETE) return end(UNATTENDED_NOT_COMPLETED, OneLine(recoveryTold.text));
  if (recovered == RECOVERY_UNDONE) LogQuestion(recoveryTold.caption, recoveryTold.text, nullptr);

  const std::string installed = RegisteredInstallFolder(inf);
  std::string folder = DefaultInstallFolder(inf);
  if (additive) {
    if (installed.empty()) return end(UNATTENDED_NOT_COMPLETED, OneLine(NoInstallationToExtend().text));
    // The installation it extends decides the folder, as in the guided run, where it cannot be changed.
    std::string givenFolder = TrimBlanks(folderGiven);
    AddBackslash(givenFolder);
    if (options_.folder.given && !SamePath(givenFolder, installed))
      return refuse("追加インストールはインストール済みのフォルダ " + installed + " に行います。/D= は指定できません");
    if (!AdditiveRequirementsPresent(inf, installed))
      return end(UNATTENDED_NOT_COMPLETED, OneLine(AdditiveRequirementsMissing().text));
    folder = installed;
  } else if (!installed.empty()) {
    // Installed already: installed again, into the same folder unless told otherwise. The installed
    // program is never started here, also where the disc would start it (LaunchIfInst).
    const StartText question = ReinstallQuestion(appNameW);
    LogQuestion(question.caption, question.text, "はい");
    folder = installed;
  }
  if (options_.folder.given) folder = folderGiven;

  const std::string refused = DestinationRefused(folder);
  if (!refused.empty()) return refuse(refused);
  std::string dest = TrimBlanks(folder);
  AddBackslash(dest);
  setupLog.print("インストール先: %s\n", dest.c_str());
  setupLog.print("インストールタイプ: %s\n", typeName.c_str());
  LogQuestion(StartQuestion().caption, StartQuestion().text, "はい");

  settings.selectedTypeIndex = typeIndex;
  DWORD freeKB = 0;
  if (!getDiskFreeKB(dest.c_str(), &freeKB)) freeKB = 0;
  int discKB = 0;
  inf.getInt("DataDiscSize", typeIndex, discKB);
  const DWORD neededKB = settings.entrySizesKB(sourceFolder.c_str(), type) + static_cast<DWORD>(discKB);
  setupLog.print("必要な容量: %lu KB, 空き容量: %lu KB\n", static_cast<unsigned long>(neededKB),
                 static_cast<unsigned long>(freeKB));
  if (neededKB > freeKB) {
    const StartText question = ForceQuestion();
    LogQuestion(question.caption, question.text, "いいえ");
    return end(UNATTENDED_NOT_COMPLETED, "容量が足りないため、インストールしませんでした");
  }

  // The folder questions are answered yes; a refusal here (too long for an entry, no write rights) has
  // written nothing, a folder that could not be made is removed again.
  if (settings.checkInstDir(type, sourceFolder.c_str(), dest.c_str()) != INSTDIR_OK) {
    if (settings.journal.size() == recordsBefore) return refuse("インストール先フォルダにインストールできません");
    return undoAndEnd("インストール先フォルダを作成できませんでした");
  }

  UnattendedDiscs discs(sourceFolder, dataFolder);
  settings.copyJob.setDiscChanger(&discs);
  setupLog.print("ファイルコピー開始\n");
  for (;;) {
    const IoResult result = settings.poll();
    if (result.status == COPY_ALL_DONE) break;
    if (result.status == COPY_CANCELED || result.status == COPY_READ_FAILED || result.status == COPY_WRITE_FAILED ||
        result.status == COPY_NOT_PREPARED) {
      settings.copyJob.setDiscChanger(nullptr);
      return undoAndEnd(result.status == COPY_CANCELED ? "インストールが中断されました"
                                                       : "インストール中にエラーが発生しました");
    }
  }
  settings.copyJob.setDiscChanger(nullptr);
  setupLog.print("ファイルコピー完了\n");
  settings.reset();
  settings.messageRoutine = ShowPrompt;  // reset() puts back the default routine: the same seam

  char instDir[MAX_PATH + 1] = {};
  lstrcpynA(instDir, settings.copyJob.destinationFolder(), MAX_PATH);
  PathAddBackslashA(instDir);
  // The Windows-folder file comes from the disc the copy ended on, as from the disc a player last put in.
  const std::string lastDisc = settings.copyJob.sourceFolder();
  RegistrationResult registered = settings.registerInstallation(instDir, lastDisc, additive, choices);
  // An installation the uninstaller could not remove is no registered one: undone, as a cancel is.
  if (!registered.entryWritten) setupLog.print("Windowsのアンインストール情報をレジストリに登録できませんでした\n");
  if (!registered.uninstInfWritten) setupLog.print("ファイルを書き込めませんでした: %suninst.inf\n", instDir);
  if (!registered.productKeyWritten) setupLog.print("インストール先をレジストリに記録できませんでした (setup_data)\n");
  if (!registered.removable() || !registered.productKeyWritten) return undoAndEnd("アンインストールに必要な情報を書き込めなかったため、インストールを取り消しました");
  settings.journal.commit(&registered.notDropped);
  for (const RestoreFailure &failure : registered.notDropped)
    setupLog.print("警告: 置き換えた古いファイルを削除できませんでした: %s\n", failure.original.c_str());
  return end(UNATTENDED_INSTALLED, additive ? "追加インストールが完了しました。" : "インストールが完了しました。");
}

int UnattendedInstall::undoAndEnd(const std::string &reason) {
  std::vector<RestoreFailure> notBack;
  settings.copyJob.rollback(settings.chosenType, &notBack);
  settings.reset();
  if (notBack.empty()) setupLog.print("インストール前の状態に戻しました\n");
  for (const RestoreFailure &failure : notBack) {
    setupLog.print("元に戻せなかったファイル: %s (元のファイル: %s)\n", failure.path.c_str(),
                   failure.original.empty() ? "なし" : failure.original.c_str());
  }
  return end(UNATTENDED_NOT_COMPLETED, reason);
}

int UnattendedInstall::end(int code, const std::string &reason) {
  if (!reason.empty()) setupLog.print("%s\n", reason.c_str());
  setupLog.print("終了コード: %d\n", code);
  return code;
}
