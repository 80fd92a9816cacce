#pragma once
// One uninstallation: the plan's steps run in order through a Remover, and the outcome as an exit
// code and as the closing message. The registration and the uninstaller's own files go only once
// every recorded file has gone: a run that stops earlier (a file in use, a cancel) leaves the
// Uninstall entry, uninst.exe and an uninst.inf that lists what is left, so the player can run it
// again.
#include <cstddef>
#include <functional>
#include <string>

#include "uninst/remover.h"
#include "uninst/uninst_plan.h"

// Exit codes of the uninstaller.
enum UninstExit : int {
  UNINST_ALL_REMOVED = 0,    // everything recorded is gone, the install folder too
  UNINST_SOMETHING_LEFT = 1, // something is left: files the game made, an item in use or skipped, a cancel
  UNINST_NOTHING_DONE = 2,   // nothing was removed: declined, no uninst.inf, a system folder, no start
};

class Uninstallation {
 public:
  Uninstallation(const UninstPlan &plan, Remover &remover) : plan_(plan), remover_(remover) {}
  virtual ~Uninstallation() = default;
  Uninstallation(const Uninstallation &) = delete;
  Uninstallation &operator=(const Uninstallation &) = delete;

  // Runs the next step; false when there is none left, the user cancelled, or the run stopped
  // because something recorded is left.
  bool step();
  // Runs every step.
  void runAll();

  size_t done() const { return next_; }
  size_t total() const { return plan_.steps.size(); }
  bool cancelled() const { return cancelled_; }
  // Stopped before the registration because a recorded item could not be removed.
  bool held() const { return held_; }
  // The step that runs next (valid while done() < total()).
  const UninstStep &nextStep() const { return plan_.steps[next_]; }

  // Called once, right before the uninstaller's own file is removed.
  std::function<void()> beforeUninstaller;

  // The exit code as it will be if the uninstaller's file and the folders go too.
  int expectedCode() const;
  int exitCode() const;
  std::string closingText() const;
  // The install folder, when it is still there and worth naming.
  std::string remainingFolder() const;

 private:
  void stopAndKeepRecord();
  bool anythingKept() const;

  const UninstPlan &plan_;
  Remover &remover_;
  size_t next_ = 0;
  bool cancelled_ = false;
  bool held_ = false;
  bool hookCalled_ = false;
};
