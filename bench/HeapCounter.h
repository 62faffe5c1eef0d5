#pragma once
// Counts the bytes the benchmark program holds on the heap: every operator new of the program
// goes through the counter, so the peak during one operation shows what that operation held.

#include <cstddef>

namespace qb::bench {

std::size_t heapInUse();
// The most held since the last resetHeapPeak.
std::size_t heapPeak();
void resetHeapPeak();

}  // namespace qb::bench
