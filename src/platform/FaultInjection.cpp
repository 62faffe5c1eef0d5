#include "platform/FaultInjection.h"

#include <atomic>

#include "platform/FileError.h"

namespace qb::faults {
namespace {
std::atomic<long> gFailAt{-1};
std::atomic<long> gCount{0};
}  // namespace

void armAt(long failAt) {
    gCount = 0;
    gFailAt = failAt;
}

void disarm() { gFailAt = -1; }

long count() { return gCount; }

void resetCount() { gCount = 0; }

void check(const char* operation, const std::string& path) {
    const long index = gCount++;
    if (gFailAt >= 0 && index == gFailAt) {
        throw FileError(FileErrorKind::Io, path, std::nullopt,
                        std::string("injected failure of ") + operation + " on " + path);
    }
}

}  // namespace qb::faults
