/*
 * Replaces the program's global operator new and delete with versions that keep a running total of
 * heap bytes and its peak. Blocks are counted at malloc_usable_size, both when handed out and when
 * released, so the two sides cancel out even where malloc rounds a request up.
 */
#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace qb::bench {

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* counted(void* p) {
    if (!p) return nullptr;
    // fetch_add returns the total before the addition, so the block's size is added once more to
    // get the total including it.
    const std::size_t now =
        inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange loads the current peak into seen. With now 500 and seen 400, another
    // thread storing 600 makes the exchange fail, and the loop ends as 500 is not above 600.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return p;
}

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would be taken for a lack of memory.
    void* p = counted(std::malloc(size == 0 ? 1 : size));
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto a = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc asks: 100 bytes at 64
    // become 163 / 64 * 64 = 128.
    void* p = counted(std::aligned_alloc(a, (size + a - 1) / a * a));
    if (!p) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, while the block is still valid.
    inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

std::size_t heapInUse() { return inUse.load(std::memory_order_relaxed); }
std::size_t heapPeak() { return peak.load(std::memory_order_relaxed); }
// The peak restarts at what is held now, not at zero, so growth is heapPeak less the heapInUse of
// that moment.
void resetHeapPeak() { peak.store(inUse.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace qb::bench

void* operator new(std::size_t size) { return qb::bench::allocate(size); }
void* operator new[](std::size_t size) { return qb::bench::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure becomes null
    // here.
    try {
        return qb::bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return qb::bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return qb::bench::allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return qb::bench::allocateAligned(size, a); }
void operator delete(void* p) noexcept { qb::bench::release(p); }
void operator delete[](void* p) noexcept { qb::bench::release(p); }
void operator delete(void* p, std::size_t) noexcept { qb::bench::release(p); }
void operator delete[](void* p, std::size_t) noexcept { qb::bench::release(p); }
// Memory from aligned_alloc is freed with free too, so every form of delete shares release.
void operator delete(void* p, std::align_val_t) noexcept { qb::bench::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { qb::bench::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { qb::bench::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { qb::bench::release(p); }
