// The start-up of the main dialog: single instance, command line, rights, inst.inf, the existing
// installation, the destination and the lists of drives and install types.
#include <windows.h>
#include <shlwapi.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/inst_dlg.h"
#include "app/inst_ids.h"
#include "app/install_facts.h"
#include "app/path_text.h"
#include "app/start_texts.h"
#include "config/inst_type_order.h"
#include "config/journal_file.h"
#include "framework/disc_files.h"
#include "framework/win_app.h"
#include "sysinfo/access_rights.h"
#include "sysinfo/sysinf.h"
#include "ui/picture_scale.h"

namespace {
// Upper-case drive letter that begins text, or 0 when it does not begin with an ASCII letter.
char driveLetterOf(const std::string &text) {
  if (text.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c >= 0x80 || !std::isalpha(c)) return 0;
  return static_cast<char>(std::toupper(c));
}

bool startProgram(const std::string &path) {
  if (path.size() >= MAX_PATH) return false;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
}  // namespace

bool CInstDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  SetIcon(icon, true);
  SetIcon(icon, false);
  progressText.ShowWindow(SW_HIDE);

  mutex = TakeInstallerMutex();
  if (mutex == nullptr) {
    // Another installer runs: leave without a word.
    EndDialog(IDCANCEL);
    return false;
  }

  // Paths on the disc are cp932 text, like the entries of inst.inf joined to them.
  sourceFolder = getExeFolder("");
  int argc = AppArgCount();
  char **argv = AppArgs();
  if (argc >= 2 && argv[1] != nullptr && lstrcmpiA(PathFindExtensionA(argv[1]), ".exe") == 0) {
    returnProgram = argv[1];
  }
  if (argc >= 3 && argv[2] != nullptr) sourceFolder = DiscPathFromSystem(argv[2]);

  if (!CheckInstallRights()) {
    MessageBox("現在のユーザはインストールに必要な権限をもっていません。別のユーザでログオンするか、管理者にお問い合わせ"
               "ください",
               "権限が足りません", MB_OK | MB_ICONERROR);
    EndDialog(IDCANCEL);
    cancelInst();
    return true;
  }

  // A folder whose name cp932 cannot write is read as no inst.inf, never as a relative path.
  int loaded = sourceFolder.empty() ? 3 : settings.loadInstInf(getSourcePath("inst.inf").c_str(), instTypes);
  if (loaded != 0) {
    if (loaded == 3) {
      MessageBox("設定ファイルが読めませんでした。インストールを中断します", "初期化エラー", MB_OK | MB_ICONERROR);
    }
    EndDialog(IDCANCEL);
    cancelInst();
    return true;
  }

  const InfCtrl &inf = settings.inf;
  const std::string appNameW = inf.get("AppNameW", 0);
  const std::string venderName = inf.get("VenderName", 0);
  const std::string appName = inf.get("AppName", 0);
  SetWindowText((appNameW + " インストーラー").c_str());

  // An installation of this product that the machine or the process did not survive is put back
  // before anything looks at what is installed.
  if (!recoverInterruptedRun(JournalPathFor(venderName, appName))) {
    EndDialog(IDCANCEL);
    cancelInst();
    return true;
  }

  const std::string image = inf.get("Image", 0);
  if (!image.empty()) {
    std::string imagePath = getSourcePath(image.c_str());
    if (imagePath.size() < MAX_PATH) {
      HANDLE loadedImage = LoadDiscImage(imagePath, IMAGE_BITMAP, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
      if (loadedImage != nullptr) {
        pictureBitmap = ScalePictureToDpi(static_cast<HBITMAP>(loadedImage), picture.hwnd());
        picture.SetBitmap(pictureBitmap);
      }
    }
  }

  const std::string defaultFolder = DefaultInstallFolder(inf);
  programGroup = DefaultProgramGroup(inf);

  if (inf.get("AdditiveInstall", 0) == "enable") {
    additive = true;
    folderEdit.EnableWindow(false);
    driveCombo.EnableWindow(false);
    browseButton.EnableWindow(false);
  }

  const std::string installed = RegisteredInstallFolder(inf);

  std::string initialFolder;
  if (installed.empty()) {
    if (additive) {
      const StartText refused = NoInstallationToExtend();
      MessageBox(refused.text.c_str(), refused.caption, MB_OK | MB_ICONERROR);
      EndDialog(IDCANCEL);
      cancelInst();
      return true;
    }
    initialFolder = defaultFolder;
  } else if (!inf.get("LaunchIfInst", 0).empty()) {
    if (launchInstalledProgram(installed)) {
      EndDialog(IDCANCEL);
      cancelInst();
      return true;
    }
    const StartText question = InstalledProgramMissingQuestion(appNameW);
    if (MessageBox(question.text.c_str(), question.caption, MB_YESNO | MB_ICONERROR) == IDNO) {
      EndDialog(IDCANCEL);
      cancelInst();
      return true;
    }
    initialFolder = defaultFolder;
  } else if (additive) {
    initialFolder = installed;
    if (!AdditiveRequirementsPresent(inf, installed)) {
      const StartText refused = AdditiveRequirementsMissing();
      MessageBox(refused.text.c_str(), refused.caption, MB_OK | MB_ICONERROR);
      EndDialog(IDCANCEL);
      cancelInst();
      return true;
    }
  } else {
    const StartText question = ReinstallQuestion(appNameW);
    if (MessageBox(question.text.c_str(), question.caption, MB_YESNO | MB_ICONERROR) == IDNO) {
      EndDialog(IDCANCEL);
      cancelInst();
      return true;
    }
    initialFolder = installed;
  }

  folderEdit.SetWindowText(initialFolder.c_str());
  fillDriveTable(defaultFolder, initialFolder);

  // In the Japanese order on every system, which the positions of InstTypeDesc and DataDiscSize follow;
  // the combo box does not sort (it would by the player's locale) and keeps the order it is given.
  std::vector<std::string> typeNames;
  for (const InstTypeInfo &type : instTypes.types) typeNames.push_back(type.name);
  for (const std::string &name : InstTypeOrder(typeNames)) typeCombo.AddString(name.c_str());
  if (instTypes.types.size() == 1) {
    ::ShowWindow(GetDlgItem(IDC_TYPE_GROUP), SW_HIDE);
    descriptionEdit.ShowWindow(SW_HIDE);
    typeCombo.ShowWindow(SW_HIDE);
  }
  typeCombo.SetCurSel(0);
  OnSelchangeTypecombo();

  phase = PHASE_SETUP;
  return true;
}

bool CInstDlg::launchInstalledProgram(const std::string &installedFolder) {
  // The program is the first entry of the first install type; without a type there is nothing to start.
  if (instTypes.types.empty()) return false;
  const std::string &firstType = instTypes.types.front().name;
  return startProgram(installedFolder + settings.inf.get(firstType.c_str(), 0));
}

void CInstDlg::fillDriveTable(const std::string &defaultFolder, const std::string &initialFolder) {
  const char programFilesDrive = driveLetterOf(SysInf::GetProgramFilesPath());
  const char initialDrive = driveLetterOf(initialFolder);
  const std::string tail = ":\\" + settings.inf.get("VenderName", 0) + "\\" + settings.inf.get("AppName", 0) + "\\";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    driveFolders[letter - 'A'] = letter == programFilesDrive ? defaultFolder : std::string(1, letter) + tail;
    char root[] = {letter, ':', '\\', '\0'};
    if (GetDriveTypeA(root) == DRIVE_FIXED) {
      char name[] = {letter, '\0'};
      int index = driveCombo.AddString(name);
      if (letter == initialDrive && index >= 0) driveCombo.SetCurSel(index);
    }
  }
}
