#pragma once
// Damaged copies of a good file: cut short at every length, or with bytes overwritten at
// random (a fixed seed, so that a failure names a damage that can be made again).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qb::sweep {

struct Damage {
    std::string description;  // "cut to 312 bytes", "round 17: 0x1f2=0xff 0x40=0x00"
    std::string bytes;
};

using DamageVisitor = std::function<void(const Damage&)>;

// The file cut to every length from 0 to its size - 1, in steps of step bytes.
void forEachTruncation(const std::string& good, std::size_t step, const DamageVisitor& visit);

// rounds copies, each with 1 to 8 bytes overwritten. Half the new values are ones that
// formats give meaning to (0, 1, 0x7F, 0x80, 0xFF, and the bytes of "RS" and "AOLH"), the
// others random. With hot set, half the positions fall inside [hotBegin, hotEnd).
struct FlipPlan {
    std::size_t rounds = 1000;
    std::uint64_t seed = 1;
    std::size_t hotBegin = 0;
    std::size_t hotEnd = 0;
};
void forEachFlip(const std::string& good, const FlipPlan& plan, const DamageVisitor& visit);

// QB_SWEEP_ROUNDS, when set, replaces the default number of rounds (for a longer run by hand).
std::size_t roundsFromEnvironment(std::size_t fallback);

}  // namespace qb::sweep
