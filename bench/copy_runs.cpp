// The copy job is measured from outside: every read of the copy thread goes through the engine's read
// seam, which notes when each file's first read begins and its last read ends, and every step() is
// timed, so that the time the job spends with no file being copied shows as the step time outside
// those spans.
#include "bench/copy_runs.h"

#include <windows.h>
#include <process.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/inst_type.h"
#include "bench/bench_support.h"
#include "copy/copy_job.h"
#include "copy/copy_seams.h"
#include "framework/prompt.h"

namespace bench {
namespace {

std::atomic<int> g_prompts{0};

// No prompt is expected from a copy of readable files into a fresh folder: note it and give up.
int WINAPI RefusePrompt(HWND, LPCSTR text, LPCSTR caption, UINT) {
  ++g_prompts;
  std::fprintf(stderr, "install_bench: unexpected prompt [%s] %s\n", caption ? caption : "", text ? text : "");
  return IDCANCEL;
}

// One file's copy: from its first read to its last (the one that returned less than a block).
struct FileSpan {
  double start = 0.0;
  double end = 0.0;
};

// Filled by the copy thread, one file after the other; one slot per file.
std::vector<FileSpan> g_fileSpans;
std::atomic<size_t> g_fileCount{0};
HANDLE g_currentFile = nullptr;  // the copy thread's file in hand; only that thread touches it
size_t g_currentSlot = 0;

BOOL WINAPI TimedReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  double start = Now();
  BOOL ok = ReadFile(file, buffer, toRead, read, overlapped);
  double end = Now();
  if (file != g_currentFile) {
    g_currentFile = file;
    g_currentSlot = g_fileCount++;
    if (g_currentSlot < g_fileSpans.size()) g_fileSpans[g_currentSlot].start = start;
  }
  if (g_currentSlot < g_fileSpans.size()) g_fileSpans[g_currentSlot].end = end;
  // A short read ends the file; the next file may get the same handle value.
  if (!ok || read == nullptr || *read < toRead) g_currentFile = nullptr;
  return ok;
}

bool SameTree(const std::string &source, const std::string &dest, size_t files, unsigned long long bytes) {
  unsigned long long copiedBytes = 0;
  std::vector<std::string> copied = ListFiles(dest, &copiedBytes);
  if (copied.size() != files || copiedBytes != bytes) {
    Fail("the copy of " + source + " is incomplete: " + std::to_string(copied.size()) + " files, " +
         std::to_string(copiedBytes) + " bytes");
    return false;
  }
  return true;
}

void ReportMemory(const MemoryFigures &before, const MemoryFigures &after) {
  Report("ws_before_mb", before.workingSet / 1048576.0);
  Report("peak_ws_mb", after.peakWorkingSet / 1048576.0);
  Report("pagefile_before_mb", before.pagefileUsage / 1048576.0);
  Report("peak_pagefile_mb", after.peakPagefileUsage / 1048576.0);
}

}  // namespace

void TimeFileCopies(size_t files) {
  g_fileSpans.assign(files, FileSpan{});
  g_fileCount.store(0);
  g_currentFile = nullptr;
  g_readFileRoutine.store(&TimedReadFile);
}

std::vector<Interval> FileCopySpans() {
  std::vector<Interval> spans;
  size_t files = g_fileCount.load();
  for (size_t i = 0; i < files && i < g_fileSpans.size(); ++i)
    spans.emplace_back(g_fileSpans[i].start, g_fileSpans[i].end);
  return spans;
}

namespace {

// The files below source and their total size, and an empty dest; false (reported) without files.
bool StartRun(const std::string &source, const std::string &dest, std::vector<std::string> &files,
              unsigned long long &bytes) {
  files = ListFiles(source, &bytes);
  if (files.empty()) {
    Fail("no files below " + source);
    return false;
  }
  RemoveTree(dest);
  MakeFolders(dest);
  return true;
}

}  // namespace

int RunCopyJob(const std::string &source, const std::string &dest) {
  unsigned long long bytes = 0;
  std::vector<std::string> files;
  if (!StartRun(source, dest, files, bytes)) return 1;
  InstTypeInfo type("bench");
  for (const std::string &file : files) type.entries.push_back(file);
  SetPromptRoutine(&RefusePrompt);
  TimeFileCopies(files.size() + 16);

  std::vector<Interval> steps;
  std::vector<CopyStatus> statuses;
  steps.reserve(200000);
  statuses.reserve(200000);
  CopyJob job;
  const MemoryFigures before = ProcessMemory();
  const double started = Now();
  if (!job.prepare(type, (source + "\\").c_str(), (dest + "\\").c_str())) {
    Fail("prepare refused");
    return 1;
  }
  IoResult result;
  for (;;) {
    double from = Now();
    result = job.step();
    steps.emplace_back(from, Now());
    statuses.push_back(result.status);
    if (result.status != COPY_WAITING && result.status != COPY_OK && result.status != COPY_FILE_DONE) break;
  }
  const double seconds = Now() - started;
  const MemoryFigures after = ProcessMemory();
  job.deactivate();

  if (result.status != COPY_ALL_DONE || g_prompts.load() != 0) {
    Fail("the copy job ended with status " + std::to_string(result.status));
    return 1;
  }
  const std::vector<Interval> busy = FileCopySpans();
  double busySeconds = 0.0;
  for (const Interval &span : busy) busySeconds += span.second - span.first;
  double stepSeconds = 0.0;
  for (const Interval &step : steps) stepSeconds += step.second - step.first;
  const double idleSeconds = LengthOutside(steps, busy);

  if (getenv("INST_BENCH_TRACE") != nullptr) {
    for (size_t i = 0; i < steps.size(); ++i)
      std::fprintf(stderr, "step %zu: %.4f..%.4f status %d\n", i, steps[i].first - started, steps[i].second - started,
                   statuses[i]);
    for (const Interval &span : busy)
      std::fprintf(stderr, "file copy: %.4f..%.4f\n", span.first - started, span.second - started);
  }

  Report("seconds", seconds);
  Report("files", static_cast<double>(files.size()));
  Report("bytes", static_cast<double>(bytes));
  Report("mb_per_s", bytes / 1048576.0 / seconds);
  Report("files_per_s", files.size() / seconds);
  Report("steps", static_cast<double>(steps.size()));
  Report("step_seconds", stepSeconds);
  Report("thread_busy_seconds", busySeconds);
  // Time inside step() while no file was being copied: opening, folders, times and attributes, handing
  // the file to the copy thread, and every pause that outlasted the copy.
  Report("idle_seconds", idleSeconds);
  Report("idle_ms_per_file", idleSeconds * 1000.0 / files.size());
  ReportMemory(before, after);
  bool ok = SameTree(source, dest, files.size(), bytes);
  RemoveTree(dest);
  return ok ? 0 : 1;
}

int RunCopyFileLoop(const std::string &source, const std::string &dest) {
  unsigned long long bytes = 0;
  std::vector<std::string> files;
  if (!StartRun(source, dest, files, bytes)) return 1;
  const MemoryFigures before = ProcessMemory();
  const double started = Now();
  std::string madeFolder;
  for (const std::string &file : files) {
    // The folders are made as the copy job makes them: once per run of files in the same folder.
    std::string folder = FolderOf(file);
    if (!folder.empty() && folder != madeFolder) {
      MakeFolders(dest + "\\" + folder);
      madeFolder = folder;
    }
    if (!CopyFileA((source + "\\" + file).c_str(), (dest + "\\" + file).c_str(), FALSE)) {
      Fail("CopyFileA failed on " + file + " with " + std::to_string(GetLastError()));
      return 1;
    }
  }
  const double seconds = Now() - started;
  const MemoryFigures after = ProcessMemory();
  Report("seconds", seconds);
  Report("files", static_cast<double>(files.size()));
  Report("bytes", static_cast<double>(bytes));
  Report("mb_per_s", bytes / 1048576.0 / seconds);
  Report("files_per_s", files.size() / seconds);
  ReportMemory(before, after);
  bool ok = SameTree(source, dest, files.size(), bytes);
  RemoveTree(dest);
  return ok ? 0 : 1;
}

}  // namespace bench
