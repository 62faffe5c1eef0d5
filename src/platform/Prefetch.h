#pragma once
// Asking the processor for memory ahead of a read. A hint only: it never faults, even on an
// address that is not mapped, and on a compiler without the builtin it does nothing.

namespace qb {

inline void prefetchForReading(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, /*rw=*/0, /*locality=*/3);
#else
    (void)address;
#endif
}

}  // namespace qb
