/*
 * Resolves a reference through the index to a record offset and marks its slot, so a second entry
 * through the same guard throws.
 */
#include "aolstore/format/ChainGuard.h"

namespace qb::pfc {

std::uint32_t ChainGuard::enter(std::uint32_t ref, std::uint64_t from) {
    const auto slot = index_.slotOf(ref);
    const auto offset = index_.recordOffset(ref);
    if (!slot || !offset)
        file_.fail(PfcFault::BadReference, from, "reference " + std::to_string(ref) + " names no record");
    // The start record may be known only by its offset, so it is compared separately.
    if (seen_[*slot] || (start_ && *start_ == *offset))
        file_.fail(PfcFault::Loop, from, "reference " + std::to_string(ref) + " leads back into the chain");
    seen_[*slot] = true;
    return *offset;
}

}  // namespace qb::pfc
