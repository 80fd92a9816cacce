#pragma once
// The settings of one installation run: the inst.inf contents, the copy job and its totals, the chosen
// install type, what the start-menu registration created, and the routine that shows this object's messages.
#include <windows.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "config/inf_ctrl.h"
#include "config/inst_type.h"
#include "copy/copy_job.h"

// Shows a message box without owner; same arguments and result as MessageBoxA (ShowPrompt by default).
using MessageRoutine = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// How a completed copy is registered: the shortcut dialog's choices, or the command line's.
struct RegistrationChoices {
  std::string programGroup;     // relative to the Programs folder
  bool shortcuts = true;        // the start-menu group with its shortcuts, and the desktop shortcut if chosen
  bool desktopShortcut = false;
  bool allUsers = true;
};

// What the registration could not do; the installation is complete all the same.
struct RegistrationResult {
  bool entryWritten = true;                 // the entry in the list of installed programs
  bool uninstInfWritten = true;             // uninst.inf (or nothing was expected)
  bool productKeyWritten = true;            // setup_data, by which a later run finds the installation
  std::vector<RestoreFailure> notDropped;   // replaced files that could not be deleted, once committed
  // The uninstaller can remove what was installed.
  bool removable() const { return entryWritten && uninstInfWritten; }
};

// Results of checkInstDir.
enum InstDirResult : int {
  INSTDIR_OK = 0,        // the installation may proceed
  INSTDIR_ERROR = 1,     // an error, its message (if any) already shown
  INSTDIR_DECLINED = 2,  // the user declined a question
};

class InstSettings {
 public:
  InstSettings();
  virtual ~InstSettings();
  InstSettings(const InstSettings &) = delete;
  InstSettings &operator=(const InstSettings &) = delete;

  // Reads inst.inf into the inf store and appends one InstTypeInfo per InstType value, in file order, to
  // types; hands GameDiscID and DataDiscID to the copy job. 0 when read, 3 when it cannot be opened.
  virtual int loadInstInf(const char *infPath, InstTypeList &types);
  // Checks the destination folder dest (blanks trimmed, trailing backslash) for type, asks, creates it when
  // agreed, and prepares the copy job from src (trailing backslash) to dest. An InstDirResult.
  virtual int checkInstDir(const InstTypeInfo &type, const char *src, const char *dest);

  // Asks a prepared, running copy job to stop; false (nothing changed) otherwise.
  bool requestCancel();
  // Forgets the prepared job: prepared := false, message routine := ShowPrompt, the copy job deactivated.
  void reset();
  // One step of a prepared job: its status, and the whole percentage copied as the count.
  IoResult poll();
  // copiedKB / totalKB; 0.0 when totalKB is 0.
  double getProgress() const;

  // Start-menu group, its shortcuts and the desktop shortcut for a full installation. instDir ends in a
  // backslash; programGroup is relative to the Programs folder. Fills programGroupFolder, groupExisted,
  // programIcons, desktopShortcutPath. Always true.
  bool registerStartMenu(const char *instDir, const char *programGroup, bool desktopShortcut, bool allUsers);
  // The entry in the system's list of installed programs; an additional installation only adds its KB to the
  // entry's EstimatedSize. True when it was written.
  bool registerUninstInfo(const char *instDir);
  // After a completed full installation into instDir: the CopyToWinDir file from sourceFolder (a disc path
  // ending in a backslash) into the Windows folder, counted in the system's shared-file counts. A file there
  // that no count covers (it came with the system) is left alone. Sets windowsFileRecorded when this
  // installation holds a reference to the file. True when the file was copied.
  bool copyWindowsFile(const std::string &sourceFolder, const char *instDir);
  // After a completed copy into instDir (ending in a backslash): the shortcuts, the uninstall entry,
  // setup_data, the Windows-folder file (from sourceFolder, a disc path ending in a backslash) and
  // uninst.inf; an additional installation extends the entry and uninst.inf only. Every step is in the
  // journal, which the caller commits (only then do the player's replaced files go) or undoes.
  RegistrationResult registerInstallation(const char *instDir, const std::string &sourceFolder, bool additive,
                                          const RegistrationChoices &choices);
  // Writes (or, in an additional installation, extends) uninst.inf in instDir. A full installation over an
  // earlier one of the same product keeps what that one recorded and is still there. True when written.
  bool writeUninstInf(const char *instDir);

  // KB of the type's entries in the source folder src: counted once per type and source folder in a run,
  // since the files on the disc do not change while the installer looks at them.
  DWORD entrySizesKB(const char *src, const InstTypeInfo &type);

  // Shows a message through the message routine, without owner; 0 when there is no routine.
  int showMessage(const char *text, const char *caption, UINT flags) const;

  // Announces a file that the registration is about to make or write over in place: a file there is
  // copied aside first. False when it could not be announced; the file must then not be written.
  bool announceFile(const std::string &path);

  CopyJournal journal;                   // every change of the run, on disk from the first one
  CopyJob copyJob;                       // copies the chosen type; holds the disc IDs
  InfCtrl inf;                           // inst.inf, kept for the whole run
  bool prepared = false;                 // checkInstDir prepared the job and the totals
  DWORD totalKB = 0;                     // DataDiscSize of the selected type + sizes of the chosen entries
  DWORD copiedKB = 0;                    // KB count of the last step
  InstTypeInfo chosenType;               // copy of the type chosen at start
  int selectedTypeIndex = 0;             // selection of the install-type combo box (CB_ERR when none)
  std::string programGroupFolder;        // Programs folder joined with the program group
  std::string groupExisted;              // deepest folder on the way to the group that existed before
  std::string desktopShortcutPath;       // desktop shortcut file, empty when none was made
  std::list<std::string> programIcons;   // start-menu shortcut files made, in menu order
  bool additive = false;                 // AdditiveInstall is "enable"
  std::string installFolderExisted;      // deepest folder on the way to the install folder that was there before
  std::string windowsFileRecorded;       // the CopyToWinDir name this installation counts a reference to, or empty
  MessageRoutine messageRoutine;         // ShowPrompt unless replaced

 private:
  std::map<std::string, DWORD> entryKBCounted;  // by type name and source folder
  std::vector<std::string> installFoldersMade;  // folders checkInstDir made in this run, without final backslash
};
