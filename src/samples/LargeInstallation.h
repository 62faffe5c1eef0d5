#pragma once
// Large mail and memo stores for the benchmarks and the stress tests, made with the builders.
// Every store comes in three sizes (full, a tenth, a hundredth) with the same shape, so that a
// cost per item can be compared across sizes. A fixed seed makes every byte the same from run
// to run, and each store is built in time linear in its size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb::samples {

enum class LargeSize { Full, Tenth, Hundredth };

inline constexpr LargeSize kLargeSizes[] = {LargeSize::Full, LargeSize::Tenth, LargeSize::Hundredth};

// 1, 10 or 100: what the full counts are divided by.
unsigned largeSizeDivisor(LargeSize size);
// "full", "tenth", "hundredth".
std::string_view largeSizeName(LargeSize size);

// Category numbers of the large memo file (0 is Unfiled).
inline constexpr std::uint8_t kLargeInBoxCategory = 1;
inline constexpr std::uint8_t kLargeOutBoxCategory = 2;
inline constexpr std::uint8_t kLargeSentMailCategory = 3;

struct LargeMemoPadPlan {
    std::size_t memos = 0;        // records, deleted ones included
    std::size_t categories = 0;   // entries of the category table
    std::uint64_t bytes = 0;      // the file's exact length
    std::size_t outboxMemos = 0;  // live memos in OutBox that name a recipient
    std::size_t deletedMemos = 0;
};

// Full: 5,000 memos in 15 categories, 20 MiB and a little more, 200 outbox memos.
LargeMemoPadPlan largeMemoPadPlan(LargeSize size);
// The memo file of the Pilot user whose directory is userDirectory, as planned.
std::string buildLargeMemoPad(LargeSize size, std::string_view userDirectory);

}  // namespace qb::samples
