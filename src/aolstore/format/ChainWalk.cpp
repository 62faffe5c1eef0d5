#include "aolstore/format/ChainWalk.h"

#include "aolstore/format/ChainGuard.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

std::optional<PfcError> walkChain(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstRecord,
                                  std::uint32_t firstRef,
                                  const std::function<void(std::uint32_t, std::uint32_t)>& visit) {
    ChainGuard guard(file, index);
    guard.enterAt(firstRecord);
    if (const auto slot = index.slotOf(firstRef)) guard.enterSlot(*slot);
    std::uint32_t record = firstRecord;
    std::uint32_t ref = firstRef;
    try {
        for (;;) {
            visit(record, ref);
            ref = nextSibling(file, record);
            if (ref == 0) return std::nullopt;
            record = guard.enter(ref, record + kNextSiblingOffset);
        }
    } catch (const PfcError& e) {
        return e;
    }
}

}  // namespace qb::pfc
