// The uninstaller on large installations: the plan and the whole removal of N recorded files, timed
// in one run beside the 3,000-file case, so that the ratio shows whether the work grows with N or
// faster. Also a 10 MB uninst.inf whose files are already gone (the plan and the walk only).
//   uninst_bench.exe
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "uninst/remover.h"
#include "uninst/uninst_plan.h"
#include "uninst/uninstallation.h"

namespace {

// Every run recreates this folder from nothing: makeInstallation deletes whatever it holds before
// writing, and measure and bareDeletion remove it again afterwards.
const char kFolder[] = "C:\\UninstBench";

// Seconds from the performance counter; only the difference between two calls is meaningful.
double now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Deletes depth first, so each folder is emptied before RemoveDirectoryA, which does not remove a
// folder that still holds anything; failed deletions are not reported.
void removeTree(const std::string &folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Without this skip the recursion would enter the folder itself and its parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

void writeFile(const std::string &path, const std::string &bytes) {
  // CREATE_ALWAYS replaces a file left from an earlier run.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// An installation of `files` files spread over `folders` folders; makeFiles false: only the record.
void makeInstallation(int files, int folders, bool makeFiles) {
  removeTree(kFolder);
  CreateDirectoryA(kFolder, nullptr);
  // Each key stands alone on a line followed by " =", its values follow on tab-indented lines in
  // double quotes separated by commas, and a semicolon ends the list.
  std::string inf = "AppName =\r\n\t\"Bench\";\r\nAppNameW =\r\n\t\"ベンチ\";\r\nDelFile =\r\n";
  std::string folderList = "DelFolder =\r\n";
  for (int d = 0; d < folders; ++d) {
    const std::string folder = "data" + std::to_string(d);
    if (makeFiles) CreateDirectoryA((std::string(kFolder) + "\\" + folder).c_str(), nullptr);
    // With 2 folders this writes "data0" followed by a comma and "data1" followed by a semicolon,
    // so only the last value ends the statement.
    folderList += "\t\"" + folder + "\"" + (d + 1 < folders ? ",\r\n" : ";\r\n");
  }
  for (int i = 0; i < files; ++i) {
    // File i goes to folder i % folders: with 3,000 files in 30 folders, file 31 lands in data1,
    // so each folder gets 100 files.
    const std::string entry = "data" + std::to_string(i % folders) + "\\file" + std::to_string(i) + ".dat";
    if (makeFiles) writeFile(std::string(kFolder) + "\\" + entry, "x");
    inf += "\t\"" + entry + "\"" + (i + 1 < files ? ",\r\n" : ";\r\n");
  }
  inf += folderList;
  // No group of its own: the shortcuts would lie in the Programs folder itself.
  char programs[MAX_PATH + 1] = {};
  SHGetSpecialFolderPathA(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE);
  inf += "InstallFolder_Existed =\r\n\t\"C:\\\";\r\nProgramGroup =\r\n\t\"" + std::string(programs) +
         "\";\r\nProgramGroup_Existed =\r\n\t\"" + std::string(programs) +
         "\";\r\nUninstaller =\r\n\t\"uninst.exe\";\r\nVenderName =\r\n\t\"Bench\";\r\n";
  writeFile(std::string(kFolder) + "\\uninst.inf", inf);
}

// steps, removal and code keep their defaults when the plan does not load, so the printed line
// shows exit -1 and zero steps.
struct Timing {
  double plan = 0;
  double removal = 0;
  size_t steps = 0;
  int code = -1;
};

Timing uninstall() {
  Timing timing;
  const double start = now();
  UninstPlan plan;
  const PlanResult result = plan.load(kFolder);
  timing.plan = now() - start;
  if (result != PLAN_READY) return timing;
  timing.steps = plan.steps.size();
  Remover remover(true);
  Uninstallation work(plan, remover);
  // The removal clock starts after the plan is loaded, so plan and removal do not overlap and
  // total() can add them.
  const double removing = now();
  work.runAll();
  timing.code = work.exitCode();
  timing.removal = now() - removing;
  return timing;
}

Timing measure(const char *what, int files, int folders, bool makeFiles) {
  makeInstallation(files, folders, makeFiles);
  const Timing t = uninstall();
  std::printf("%-40s plan %7.3f s  removal %7.3f s  steps %6zu  exit %d\n", what, t.plan, t.removal, t.steps, t.code);
  // Clears what the uninstaller left, such as files it did not remove, before the next case.
  removeTree(kFolder);
  return t;
}

// The floor: the same files deleted one by one with nothing else, and their folders removed.
double bareDeletion(int files, int folders) {
  makeInstallation(files, folders, true);
  const double start = now();
  for (int i = 0; i < files; ++i) {
    // These are the names makeInstallation gives, so the floor deletes exactly the files the
    // uninstaller was timed on.
    const std::string entry = "data" + std::to_string(i % folders) + "\\file" + std::to_string(i) + ".dat";
    DeleteFileA((std::string(kFolder) + "\\" + entry).c_str());
  }
  for (int d = 0; d < folders; ++d) RemoveDirectoryA((std::string(kFolder) + "\\data" + std::to_string(d)).c_str());
  const double took = now() - start;
  std::printf("%-40s bare DeleteFileA %7.3f s\n", "", took);
  removeTree(kFolder);
  return took;
}

double total(const Timing &t) { return t.plan + t.removal; }

}  // namespace

int main() {
  // This first result is discarded; only the later runs enter the ratios printed below.
  measure("(warm-up) 3,000 files in 30 folders", 3000, 30, true);
  const Timing small = measure("3,000 files in 30 folders", 3000, 30, true);
  const Timing large = measure("40,000 files in 400 folders", 40000, 400, true);
  const double largeFloor = bareDeletion(40000, 400);
  const Timing spread = measure("20,000 files in 20,000 folders", 20000, 20000, true);
  const double spreadFloor = bareDeletion(20000, 20000);
  // makeFiles false writes only uninst.inf with 400,000 entries, so this case times the plan and
  // the walk over files that are already gone.
  const Timing huge = measure("400,000 entries (10 MB), files gone", 400000, 400, false);
  // Linear growth gives 40,000 / 3,000 ≈ 13.3; a clearly larger ratio means the work grows faster
  // than N.
  std::printf("\n40,000 / 3,000 files: %.1f (linear: %.1f)\n", total(large) / total(small), 40000.0 / 3000.0);
  std::printf("40,000 files / bare deletion of the same: %.2f\n", total(large) / largeFloor);
  std::printf("20,000 files in 20,000 folders / bare deletion of the same: %.2f\n", total(spread) / spreadFloor);
  // Per-entry cost of the large record against the plan alone of the 40,000-file case: with a 0.4
  // s plan (1e-5 s per entry) and an 8 s total here (2e-5 s per entry), it prints 2.0.
  std::printf("10 MB record, plan and walk: %.3f s (%.1f times the 40,000-file plan per entry)\n", total(huge),
              (total(huge) / 400000.0) / (large.plan / 40000.0));
  return 0;
}
