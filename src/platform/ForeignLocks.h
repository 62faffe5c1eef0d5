#pragma once
// Signs that another program works on files we are about to write: a process that still runs,
// a lock another process holds on a file.

#include <filesystem>

namespace qb {

// True when a process of this id runs (one of another user's counts too).
bool processRuns(long pid);

// True when another process holds a lock on the file, taken with fcntl (a write lock over any
// part of it) or with flock. A file that is not there, or cannot be opened, holds none.
bool fileLockedElsewhere(const std::filesystem::path& path);

}  // namespace qb
