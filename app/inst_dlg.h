#pragma once
// The installer's main dialog: start-up checks, destination and install type, the start of the copy, the
// copy itself and, through finishInst, the registration.
#include <windows.h>

#include <string>

#include "app/inst_settings.h"
#include "config/inst_type.h"
#include "framework/controls.h"
#include "framework/dialog.h"

// What the dialog is doing; every button acts on it.
enum InstPhase : int {
  PHASE_SETUP = 0,
  PHASE_COPYING = 1,
  PHASE_FINISHING = 2,
  PHASE_DONE = 3,
};

class CInstDlg : public Dialog {
 public:
  explicit CInstDlg(HWND parent = nullptr);
  ~CInstDlg() override;

  // The quit routine of the start-up failures and the cancel button: by phase, ends the dialog (setup) or
  // asks the copy to stop (copying); then closes the mutex and starts the return program, during the copy
  // once its rollback is over.
  void cancelInst();
  // The installer's own folder with a trailing backslash, then suffix: a disc path (cp932 text).
  std::string getExeFolder(const char *suffix) const;
  // The source folder, a backslash added when missing, then name: a disc path, cp932 text whatever the
  // system's code page, opened through framework/disc_files.h.
  std::string getSourcePath(const char *name) const;
  // Copies the install type called name (exact bytes) into found; false, found unchanged, when none.
  bool findInstType(std::string name, InstTypeInfo &found) const;
  // Needed KB of the selected install type; fills the needed-space text and the description.
  DWORD checkNeedCapKB();
  // Free KB of the drive of the folder text; fills the free-space text.
  DWORD checkFreeCapKB();
  // Both figures; sets the space-enough flag and redraws the free-space text.
  void checkSpace();
  // Runs the prepared copy with its own message loop, then finishes (finishInst) or rolls back and ends.
  void runFileCopy();
  // After a completed copy: shortcuts, uninstall entry, setup_data, the Windows-folder file, uninst.inf, the
  // final view (phase 3).
  void finishInst();

  // Status text of the copy for progress fraction f after elapsedMs; bar is set to the bar position to show,
  // or -1 when the bar is not moved. percent is the whole percentage from the poll.
  static std::string copyStatusText(double f, DWORD elapsedMs, int percent, int *bar);
  // "%.2f [MB]" below 1048576 KB, "%.2f [GB]" from there.
  static std::string formatSizeKB(DWORD kb);

  // Control objects, bound by DoDataExchange in this order.
  StaticCtl picture;          // 1027
  StaticCtl progressText;     // 1019
  EditCtl finishText;         // 1017
  ButtonCtl browseButton;     // 1001
  ProgressCtl progressBar;    // 1010
  EditCtl descriptionEdit;    // 1009
  ButtonCtl cancelButton;     // 1002
  ButtonCtl startButton;      // 1003
  ComboBoxCtl typeCombo;      // 1007
  StaticCtl freeSpaceText;    // 1006
  StaticCtl neededSpaceText;  // 1005
  ComboBoxCtl driveCombo;     // 1004
  EditCtl folderEdit;         // 1000, shows a path

  HICON icon = nullptr;            // resource 128
  HANDLE mutex = nullptr;          // the single-instance mutex, owned for the whole run
  int phase = PHASE_SETUP;
  bool spaceEnough = false;        // needed KB < free KB
  InstTypeInfo chosenType;         // the type chosen at start
  std::string driveFolders[26];    // remembered destination per drive letter, A..Z
  InstTypeList instTypes;          // from inst.inf, in file order
  InstSettings settings;
  std::string returnProgram;       // started when the installer ends
  bool returnProgramStarted = false;
  bool quitAfterRollback = false;  // a cancel confirmed during the copy: quit once the rollback is over
  std::string sourceFolder;        // holds inst.inf and the files to copy; a disc path
  bool additive = false;           // an additional installation into an existing one
  std::string programGroup;        // start-menu program group, relative to the Programs folder
  bool desktopShortcut = false;
  bool allUsers = true;

 private:
  HBITMAP pictureBitmap = nullptr;  // the Image bitmap shown in the picture, owned here

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange &dx) override;
  void OnCancel() override;

 private:
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnSelchangeDrivecombo();
  void OnChangeInstdir();
  void OnSelchangeTypecombo();
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT controlType);
  void OnInstCancel();
  void OnInstStart();
  void OnBrowse();

  // Start-up pieces.
  // Undoes what the journal at path says an interrupted run changed and tells the player; from then on
  // this run's journal is kept there. False when the interrupted run could not be undone whole: the
  // installer then ends, and its next start tries again.
  bool recoverInterruptedRun(const std::string &journalPath);
  bool launchInstalledProgram(const std::string &installedFolder);
  void fillDriveTable(const std::string &defaultFolder, const std::string &initialFolder);
  void startReturnProgram();
  // The quit routine's last steps: the mutex closed, the return program started.
  void releaseAndStartReturnProgram();
  // Start button pieces.
  void runStartSequence();
  void runExitSequence();
  // After the completion message: the game is installed, but what an uninstaller needs is missing.
  void warnNotRemovable(const char *instDir, bool entryWritten, bool uninstInfWritten);

  DECLARE_MESSAGE_MAP()
};
