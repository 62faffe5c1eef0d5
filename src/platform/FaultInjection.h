#pragma once
// A test hook that makes the N-th file operation fail, so that every error path of a
// multi-step rewrite can be reached. Off unless a test arms it; costs one branch when off.

#include <functional>
#include <string>

namespace qb::faults {

// Which operations the counter sees: the writes (every write, flush, truncate, copy, link,
// remove and rename), or the reads as well (each open of an existing file and each read of
// its bytes), for the sweeps that also fail the reading of a file a command needs.
enum class Reach { Writes, WritesAndReads };

// Arms the hook: the operation with index failAt (0-based, counting from now) fails.
void armAt(long failAt, Reach reach = Reach::Writes);
// Arms the hook to end the process at once (SIGKILL, as a user's kill or a power cut would)
// at the operation with index killAt, counting from now: kill tests reach every point of a
// multi-step write deterministically.
void armKillAt(long killAt);
// Calls observer(operation, path) at every operation, before it is done, until disarmed: the
// place where a test plays another program that changes a file in the middle of a write.
void observe(std::function<void(const char* operation, const std::string& path)> observer);
// Arms the hook for every operation on a path that contains pathPart, until disarmed.
void armForPath(std::string pathPart, Reach reach = Reach::Writes);
void disarm();
// Number of operations counted since the last armAt or resetCount (reads only while an armAt
// with Reach::WritesAndReads holds).
long count();
void resetCount();
// Called by every write, flush, truncate, copy and rename of the platform layer; throws an
// Io FileError when the armed operation is reached.
void check(const char* operation, const std::string& path);
// Called by every open of an existing file and every read of its bytes: the same as check
// while the reads are within reach, nothing otherwise.
void checkRead(const char* operation, const std::string& path);

}  // namespace qb::faults
