#pragma once
// The two ways of copying a folder that the benchmark compares inside Wine: the installer's copy job
// (prepare, then step until every entry is done) and a loop of CopyFileA over the same files.
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Both copy every file below source (no trailing backslash) to the same relative path below dest,
// print their figures and return 0, or print what failed and return 1. dest is removed first.
int RunCopyJob(const std::string &source, const std::string &dest);
int RunCopyFileLoop(const std::string &source, const std::string &dest);

// From now on every read of the copy thread goes through a seam that notes when each file's copy
// begins and ends (room for `files` files); FileCopySpans() gives those spans in copy order.
void TimeFileCopies(size_t files);
std::vector<std::pair<double, double>> FileCopySpans();

}  // namespace bench
