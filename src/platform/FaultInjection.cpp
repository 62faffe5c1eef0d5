/*
 * Numbers the file operations reported to it and, when armed, observes them, ends the process or
 * throws at them. Writes enter through check; reads come through checkRead, which passes them on
 * only while gReads is set. The switches and the counter are atomics, while the path text and the
 * observer share one mutex.
 */
#include "platform/FaultInjection.h"

#include <signal.h>

#include <atomic>
#include <mutex>

#include "platform/FileError.h"

namespace qb::faults {
namespace {
// Operation indexes start at 0, so -1 stands for not armed.
std::atomic<long> gFailAt{-1};
std::atomic<long> gCount{0};
std::atomic<long> gKillAt{-1};
std::atomic<bool> gReads{false};
std::atomic<bool> gPathArmed{false};
std::mutex gPathMutex;
std::string gPathPart;
std::atomic<bool> gObserved{false};
std::function<void(const char*, const std::string&)> gObserver;

bool pathArmed(const std::string& path) {
    // Tested first so that an unarmed hook does not take the mutex at every operation.
    if (!gPathArmed) return false;
    const std::lock_guard lock(gPathMutex);
    return path.find(gPathPart) != std::string::npos;
}
}  // namespace

void armAt(long failAt, Reach reach) {
    gCount = 0;
    gReads = reach == Reach::WritesAndReads;
    gFailAt = failAt;
}

void armForPath(std::string pathPart, Reach reach) {
    const std::lock_guard lock(gPathMutex);
    gReads = reach == Reach::WritesAndReads;
    gPathPart = std::move(pathPart);
    gPathArmed = true;
}

void armKillAt(long killAt) {
    gCount = 0;
    gKillAt = killAt;
}

void observe(std::function<void(const char*, const std::string&)> observer) {
    const std::lock_guard lock(gPathMutex);
    gObserver = std::move(observer);
    gObserved = static_cast<bool>(gObserver);
}

void disarm() {
    gFailAt = -1;
    gKillAt = -1;
    gReads = false;
    // observe takes the mutex itself, so it must not be held here.
    if (gObserved) observe(nullptr);
    gPathArmed = false;
}

long count() { return gCount; }

void resetCount() { gCount = 0; }

void check(const char* operation, const std::string& path) {
    // The index is the count before this operation: armAt(2) fails the third one.
    const long index = gCount++;
    if (gObserved) {
        std::function<void(const char*, const std::string&)> observer;
        {
            const std::lock_guard lock(gPathMutex);
            // Copied under the mutex but called outside it, so that an observer may itself do file
            // operations or call observe or disarm without deadlock.
            observer = gObserver;
        }
        if (observer) observer(operation, path);
    }
    if (gKillAt >= 0 && index == gKillAt) ::raise(SIGKILL);
    // The index matches one operation and the counter then moves past it, whereas a matching path
    // fails every time.
    if ((gFailAt >= 0 && index == gFailAt) || pathArmed(path)) {
        throw FileError(FileErrorKind::Io, path, std::nullopt,
                        std::string("injected failure of ") + operation + " on " + path);
    }
}

void checkRead(const char* operation, const std::string& path) {
    if (gReads) check(operation, path);
}

}  // namespace qb::faults
