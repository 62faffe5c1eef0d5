#include "aolstore/format/PfcIndex.h"

#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

PfcIndex PfcIndex::scan(const PfcBytes& file) {
    const std::uint32_t table = indexTableOffset(file);
    std::vector<std::uint32_t> slots;
    for (std::uint32_t entry = kFirstScannedEntry;; ++entry) {
        const std::uint64_t at = entryOffset(table, entry);
        if (!file.has(at, 3)) break;
        const std::uint32_t target = file.u24(at, "an index entry");
        slots.push_back(target + 1);
        if (target != 0 && !file.startsWith(target, kRecordSignature)) break;
    }
    return PfcIndex(std::move(slots));
}

std::optional<std::size_t> PfcIndex::findFree(std::size_t from) const {
    for (std::size_t i = from; i < slots_.size(); ++i)
        if (slots_[i] == 1) return i;
    return std::nullopt;
}

}  // namespace qb::pfc
