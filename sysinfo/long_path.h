#pragma once
// The one comparable name of a folder or file the system has: full, with every 8.3 short name of its
// existing part expanded. "C:\PROGRA~1\Game" and "C:\Program Files\Game" are the same folder, and
// every rule that compares paths must see that.
#include <string>

// The full long form of path; the part that does not exist is kept as written. path itself when the
// system cannot say (too long, not a path).
std::string LongPathOf(const std::string &path);

// Where the path really lies once every link on its way is followed, as a full long path; "" when
// the system cannot say (no such function on this system, or the path does not exist).
std::string FinalPathOf(const std::string &path);
