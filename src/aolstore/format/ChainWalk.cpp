#include "aolstore/format/ChainWalk.h"

#include <vector>

#include "aolstore/format/ChainGuard.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

struct Step {
    std::uint32_t record;
    std::uint32_t ref;
};

// How many records ahead of the visit their bytes are asked for. A chain leaps across the file,
// so each visit would otherwise wait for memory on its own.
constexpr std::size_t kAhead = 8;

// The records that follow at in memory, by the links of the index, at included. Stops at the
// end of the chain, at a record whose links the index does not hold (the last of the run, whose
// next sibling the file must give), or at a reference that leads astray (broken).
bool gatherRun(const PfcIndex& index, ChainGuard& guard, Step at, std::vector<Step>& run,
               std::optional<PfcError>& broken) {
    run.clear();
    for (;;) {
        run.push_back(at);
        const RecordLinks links = at.ref ? index.links(at.ref - kFirstScannedEntry) : RecordLinks{};
        if (!links.known) return true;
        if (links.nextSibling == 0) return false;
        try {
            at = {guard.enter(links.nextSibling, at.record + kNextSiblingOffset), links.nextSibling};
        } catch (const PfcError& e) {
            broken = e;
            return false;
        }
    }
}

}  // namespace

std::optional<PfcError> walkChain(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstRecord,
                                  std::uint32_t firstRef,
                                  const std::function<void(std::uint32_t, std::uint32_t)>& visit) {
    ChainGuard guard(file, index);
    guard.enterAt(firstRecord);
    if (const auto slot = index.slotOf(firstRef)) guard.enterSlot(*slot);
    Step at{firstRecord, firstRef};
    std::vector<Step> run;
    try {
        for (;;) {
            // A problem met while gathering counts only after the records before it are visited,
            // as a walk one record at a time would have met it.
            std::optional<PfcError> broken;
            const bool readNext = gatherRun(index, guard, at, run, broken);
            for (std::size_t i = 0; i < run.size(); ++i) {
                if (i + kAhead < run.size()) {
                    file.prefetch(run[i + kAhead].record + kStatusOffset);
                    file.prefetch(run[i + kAhead].record + kTextOffset + kTextWidth - 1);
                }
                visit(run[i].record, run[i].ref);
            }
            if (broken) return broken;
            if (!readNext) return std::nullopt;
            const std::uint32_t record = run.back().record;
            const std::uint32_t ref = nextSibling(file, record);
            if (ref == 0) return std::nullopt;
            at = {guard.enter(ref, record + kNextSiblingOffset), ref};
        }
    } catch (const PfcError& e) {
        return e;
    }
}

}  // namespace qb::pfc
