#include "platform/FileBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define QB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_ASAN 1
#endif
#endif
#ifdef QB_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace qb {

namespace {

// Below this the heap serves as well; above it a mapping of its own, aligned so that the
// system can back it with huge pages.
constexpr std::size_t kMappedFrom = 1 << 20;
constexpr std::size_t kHugePage = 2 << 20;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

FileBuffer::FileBuffer(std::size_t capacity) {
    if (capacity == 0) capacity = 1;
    if (capacity >= kMappedFrom) {
        const std::size_t length = roundUp(capacity, kHugePage) + kHugePage;
        void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED) {
            // The start moved up to the next huge page boundary, as a step from the mapping's
            // start rather than a number turned back into a pointer.
            const auto address = reinterpret_cast<std::uintptr_t>(base);
            std::uint8_t* aligned =
                static_cast<std::uint8_t*>(base) + (roundUp(address, kHugePage) - address);
#ifdef MADV_HUGEPAGE
            // Only a hint: without huge pages the buffer works the same, a little slower.
            ::madvise(aligned, roundUp(capacity, kHugePage), MADV_HUGEPAGE);
#endif
            mapping_ = base;
            mappingLength_ = length;
            data_ = aligned;
            capacity_ = capacity;
            return;
        }
    }
    data_ = new std::uint8_t[capacity];
    capacity_ = capacity;
}

FileBuffer::~FileBuffer() { release(); }

void FileBuffer::markUsed([[maybe_unused]] std::size_t used) const {
#ifdef QB_ASAN
    if (!data_) return;
    used = std::min(used, capacity_);
    ASAN_UNPOISON_MEMORY_REGION(data_, used);
    ASAN_POISON_MEMORY_REGION(data_ + used, capacity_ - used);
#endif
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingLength_(std::exchange(other.mappingLength_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingLength_ = std::exchange(other.mappingLength_, 0);
    }
    return *this;
}

void FileBuffer::release() noexcept {
    markUsed(capacity_);  // the whole room is ordinary memory again
    if (mapping_)
        ::munmap(mapping_, mappingLength_);
    else
        delete[] data_;
    data_ = nullptr;
    capacity_ = 0;
    mapping_ = nullptr;
    mappingLength_ = 0;
}

}  // namespace qb
