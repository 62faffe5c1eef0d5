/*
 * Makes damaged copies of a good file in memory and hands them one by one to a visitor, which does
 * all the judging. Each copy carries a description of its damage. The random damage depends only
 * on the good bytes and the plan, so the same seed brings the same copies back.
 */
#include "Damage.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "samples/LargeText.h"

namespace qb::sweep {

namespace {

constexpr std::array<std::uint8_t, 10> kMeaningful = {0x00, 0x01, 0x7F, 0x80, 0xFF, 'R', 'S', 'A', 'H', 0x02};

std::string hex(std::size_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%zx", value);
    return buffer;
}

}  // namespace

// step must be at least 1, or the loop would not advance. A file of 10 bytes with step 4 is cut to
// 0, 4 and 8 bytes.
void forEachTruncation(const std::string& good, std::size_t step, const DamageVisitor& visit) {
    for (std::size_t length = 0; length < good.size(); length += step)
        visit({"cut to " + std::to_string(length) + " bytes", good.substr(0, length)});
}

void forEachFlip(const std::string& good, const FlipPlan& plan, const DamageVisitor& visit) {
    if (good.empty()) return;
    samples::LargeRandom random(plan.seed);
    // An empty hot range, or one reaching past the end of the file, is ignored, and positions then
    // come from the whole file.
    const bool hot = plan.hotEnd > plan.hotBegin && plan.hotEnd <= good.size();
    for (std::size_t round = 0; round < plan.rounds; ++round) {
        Damage damage{"round " + std::to_string(round) + ":", good};
        const std::size_t flips = 1 + random.below(8);
        for (std::size_t i = 0; i < flips; ++i) {
            // Adding, dropping or reordering a draw changes the later damage for the same seed.
            // Two flips may hit one offset, where the later wins, and a new value may equal the
            // old one.
            const std::size_t at = hot && random.below(2) == 0
                                       ? plan.hotBegin + random.below(plan.hotEnd - plan.hotBegin)
                                       : random.below(good.size());
            const std::uint8_t value = random.below(2) == 0 ? random.pick(kMeaningful)
                                                            : static_cast<std::uint8_t>(random.below(256));
            damage.bytes[at] = static_cast<char>(value);
            damage.description += " " + hex(at) + "=" + hex(value);
        }
        visit(damage);
    }
}

std::size_t roundsFromEnvironment(std::size_t fallback) {
    const char* value = std::getenv("QB_SWEEP_ROUNDS");
    if (!value || !*value) return fallback;
    // atoll gives 0 for text that does not start with a number, so such text falls back just like
    // zero or a negative count.
    const long long n = std::atoll(value);
    return n > 0 ? static_cast<std::size_t>(n) : fallback;
}

}  // namespace qb::sweep
