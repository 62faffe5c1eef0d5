#include "MemoryPeak.h"

#include <fstream>
#include <string>

namespace qb::bench {

namespace {

// A line of /proc/self/status in bytes ("VmRSS:    3280 kB").
std::size_t statusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::stoul(line.substr(name.size())) * 1024;
    return 0;
}

std::size_t heldAtStart = 0;

}  // namespace

void resetMemoryPeak() {
    // Writing 5 sets the peak of the resident memory back to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    heldAtStart = statusBytes("VmRSS:");
}

std::size_t memoryPeakGrowth() {
    const std::size_t peak = statusBytes("VmHWM:");
    return peak > heldAtStart ? peak - heldAtStart : 0;
}

}  // namespace qb::bench
