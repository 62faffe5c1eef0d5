#pragma once
// Deterministic text for the large stores: a random sequence that is the same on every
// platform and compiler (the standard distributions are not), and ordinary prose of an exact
// length in code page 1252.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace qb::samples {

// SplitMix64.
class LargeRandom {
public:
    explicit LargeRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, bound); bound must not be 0.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    template <typename Items>
    const auto& pick(const Items& items) {
        return items[below(std::size(items))];
    }

private:
    std::uint64_t state_;
};

// Sentences of exactly length characters, CR LF between lines of about 60 characters, never
// ending in a lone CR.
std::string largeProse(LargeRandom& random, std::size_t length);

// Lengths for count texts that add up to exactly total: in pairs, one above and one below the
// mean by the same random distance (at most spread), the rest of the division on the last.
class BalancedLengths {
public:
    BalancedLengths(std::uint64_t total, std::size_t count, std::size_t spread);
    std::size_t mean() const { return mean_; }
    std::size_t next(LargeRandom& random);

private:
    std::size_t count_;
    std::size_t mean_;
    std::size_t remainder_;
    std::size_t spread_;
    std::size_t index_ = 0;
    std::size_t distance_ = 0;
};

}  // namespace qb::samples
