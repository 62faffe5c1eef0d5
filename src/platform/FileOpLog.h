#pragma once
// A test hook that is told every change the platform layer makes to what a disk holds, once it
// is made: a file created, written, cut, synced; a name renamed, linked or removed; a directory
// synced. A power-loss test records a whole run this way and rebuilds the disk as a power cut at
// any point could have left it. Off unless a test sets a recorder; costs one branch when off.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qb::fileops {

enum class Kind { Create, Write, Truncate, Sync, Rename, Link, Unlink, SyncDir };

struct Op {
    Kind kind = Kind::Write;
    std::string path;          // the file (the directory for SyncDir; the old name for Rename and Link)
    std::string to;            // the new name, for Rename and Link
    std::uint64_t offset = 0;  // where a write starts; the new length for Truncate
    std::string bytes;         // what a write wrote
};

// While on, syncs are noted but not made: a test that plays the disk itself (the power-loss
// test, with thousands of runs) does not wait for a real one each time.
void pretendSyncs(bool on);
bool syncsPretended();

// Sets the recorder (an empty one stops recording).
void record(std::function<void(const Op&)> recorder);
bool recording();
void note(Kind kind, const std::string& path, const std::string& to = {}, std::uint64_t offset = 0);
void noteWrite(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

}  // namespace qb::fileops
