#pragma once
// A test hook that makes the N-th file operation fail, so that every error path of a
// multi-step rewrite can be reached. Off unless a test arms it; costs one branch when off.

#include <functional>
#include <string>

namespace qb::faults {

// Arms the hook: the operation with index failAt (0-based, counting from now) fails.
void armAt(long failAt);
// Arms the hook to end the process at once (SIGKILL, as a user's kill or a power cut would)
// at the operation with index killAt, counting from now: kill tests reach every point of a
// multi-step write deterministically.
void armKillAt(long killAt);
// Calls observer(operation, path) at every operation, before it is done, until disarmed: the
// place where a test plays another program that changes a file in the middle of a write.
void observe(std::function<void(const char* operation, const std::string& path)> observer);
// Arms the hook for every operation on a path that contains pathPart, until disarmed.
void armForPath(std::string pathPart);
void disarm();
// Number of operations counted since the last armAt or resetCount.
long count();
void resetCount();
// Called by every write, flush, truncate, copy and rename of the platform layer; throws an
// Io FileError when the armed operation is reached.
void check(const char* operation, const std::string& path);

}  // namespace qb::faults
