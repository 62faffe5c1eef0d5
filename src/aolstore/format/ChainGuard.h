#pragma once
// Resolves the references met while walking folder chains, and refuses the ones that would
// lead a walk astray: a reference to no record, or back to a record the walk has passed. Every
// record is entered at most once, so a walk is bounded by the number of index entries.

#include <cstdint>
#include <optional>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

class ChainGuard {
public:
    ChainGuard(const PfcBytes& file, const PfcIndex& index)
        : file_(file), index_(index), seen_(index.recordedCount(), false) {}

    // The offset of the record that ref designates; throws BadReference or Loop. from is the
    // offset of the field that held the reference, for the error.
    std::uint32_t enter(std::uint32_t ref, std::uint64_t from);
    // Marks a record that a walk starts at by its position rather than by a reference.
    void enterAt(std::uint32_t recordOffset) { start_ = recordOffset; }
    // Marks the record of a slot as passed (a walk that starts at a slot).
    void enterSlot(std::size_t slot) { seen_.at(slot) = true; }

private:
    const PfcBytes& file_;
    const PfcIndex& index_;
    std::vector<bool> seen_;
    std::optional<std::uint32_t> start_;
};

}  // namespace qb::pfc
