#pragma once
// The most memory the benchmark program held during one operation, above what it held when the
// operation started: resident memory as the system counts it, so that the program's own copies
// of files count however they were allocated (heap or a mapping of their own).

#include <cstddef>

namespace qb::bench {

// Starts a measurement: the peak is set back to what is held now.
void resetMemoryPeak();
// Bytes held at the peak since resetMemoryPeak, above what was held then.
std::size_t memoryPeakGrowth();

}  // namespace qb::bench
