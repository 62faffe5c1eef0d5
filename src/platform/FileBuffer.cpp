#include "platform/FileBuffer.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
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

// The guard of file mappings against a lost page. Each mapping has a slot while it lives; the
// handler of SIGBUS looks the faulting address up among them. Only atomics are touched there,
// and only mmap is called, which on Linux is a plain system call.
struct GuardSlot {
    std::atomic<bool> taken{false};
    std::atomic<std::uint8_t*> first{nullptr};  // the mapping's first page; null while not in use
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};
// More files than a run ever maps at once; a file finds no slot only past that, and is copied.
constexpr std::size_t kGuardSlots = 32;
std::array<GuardSlot, kGuardSlots> guardSlots;
std::uintptr_t pageSize = 4096;
struct sigaction earlierBusAction {};

void onBusError(int signal, siginfo_t* info, void* context) {
    // A fault of a page of ours: a page of zero bytes takes its place, and the read goes on.
    if (info && info->si_code > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (GuardSlot& slot : guardSlots) {
            std::uint8_t* first = slot.first.load(std::memory_order_acquire);
            const auto begin = reinterpret_cast<std::uintptr_t>(first);
            if (!first || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
            // The mapping starts on a page boundary: the lost page is a whole number of pages in.
            void* page = first + ((address - begin) & ~(pageSize - 1));
            if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
                MAP_FAILED)
                break;
            slot.lost.store(true, std::memory_order_release);
            return;
        }
    }
    // Anything else is handled as it would have been without the guard.
    if (earlierBusAction.sa_flags & SA_SIGINFO) {
        if (earlierBusAction.sa_sigaction) earlierBusAction.sa_sigaction(signal, info, context);
        return;
    }
    ::sigaction(SIGBUS, &earlierBusAction, nullptr);
    // A fault comes again as the instruction runs again; a signal sent is sent again.
    if (!info || info->si_code <= 0) ::raise(SIGBUS);
}

void installGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &earlierBusAction);
    });
}

int claimGuardSlot(std::uint8_t* begin, std::size_t length) {
    installGuard();
    for (std::size_t i = 0; i < guardSlots.size(); ++i) {
        GuardSlot& slot = guardSlots[i];
        if (slot.taken.exchange(true, std::memory_order_acq_rel)) continue;
        slot.lost.store(false, std::memory_order_relaxed);
        slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + length, std::memory_order_release);
        slot.first.store(begin, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void releaseGuardSlot(int i) {
    GuardSlot& slot = guardSlots[static_cast<std::size_t>(i)];
    slot.first.store(nullptr, std::memory_order_release);
    slot.end.store(0, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
}

}  // namespace

std::optional<FileBuffer> FileBuffer::mapped(int fd, std::size_t length) {
    if (length == 0) return std::nullopt;
    const std::size_t room = roundUp(length, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    // Populated at once: the pages are the system's cached ones, set up in one call rather
    // than a fault each.
    void* base = ::mmap(nullptr, room, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (base == MAP_FAILED) return std::nullopt;
    const int slot = claimGuardSlot(static_cast<std::uint8_t*>(base), room);
    if (slot < 0) {
        ::munmap(base, room);
        return std::nullopt;
    }
    FileBuffer buffer;
    buffer.data_ = static_cast<std::uint8_t*>(base);
    buffer.capacity_ = room;
    buffer.mapping_ = base;
    buffer.mappingLength_ = room;
    buffer.guardSlot_ = slot;
    return buffer;
}

bool FileBuffer::lostPages() const {
    return guardSlot_ >= 0 &&
           guardSlots[static_cast<std::size_t>(guardSlot_)].lost.load(std::memory_order_acquire);
}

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
      mappingLength_(std::exchange(other.mappingLength_, 0)),
      guardSlot_(std::exchange(other.guardSlot_, -1)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingLength_ = std::exchange(other.mappingLength_, 0);
        guardSlot_ = std::exchange(other.guardSlot_, -1);
    }
    return *this;
}

void FileBuffer::release() noexcept {
    markUsed(capacity_);  // the whole room is ordinary memory again
    // The guard lets go of the pages before they go: an address of theirs may be mapped anew.
    if (guardSlot_ >= 0) releaseGuardSlot(guardSlot_);
    guardSlot_ = -1;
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
