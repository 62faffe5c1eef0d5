#include "aolstore/format/PfcIndex.h"

#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

RecordLinks linksAt(const PfcBytes& file, std::uint32_t record) {
    if (!file.has(record, kSummaryRecordSize)) return {};
    return {nextSibling(file, record), firstChild(file, record), recordRoleAt(file, record), true};
}

}  // namespace

std::optional<std::uint64_t> storedTableEnd(const PfcBytes& file, std::uint32_t table) {
    if (!file.startsWith(table, kIndexBlockSignature) || !file.has(table + kIndexLengthOffset, 4))
        return std::nullopt;
    return std::uint64_t{table} + kIndexLengthBase + file.u32(table + kIndexLengthOffset, "the index length");
}

// How many entries ahead of the one being read their records are asked for: each record's
// bytes then arrive while the entries before it are read, instead of one wait per record.
constexpr std::uint32_t kAhead = 16;

PfcIndex PfcIndex::scan(const PfcBytes& file) {
    const std::uint32_t table = indexTableOffset(file);
    const std::optional<std::uint64_t> end = storedTableEnd(file, table);
    // The entries that lie inside the file, and inside the table when it has a length.
    std::uint32_t last = kFirstScannedEntry;
    while (file.has(entryOffset(table, last), 3) && !(end && entryOffset(table, last) + 4 > *end)) ++last;
    PfcIndex index;
    index.slots_.reserve(last - kFirstScannedEntry);
    index.links_.reserve(last - kFirstScannedEntry);
    for (std::uint32_t entry = kFirstScannedEntry; entry < last; ++entry) {
        if (entry + kAhead < last) {
            const std::uint32_t ahead = file.u24(entryOffset(table, entry + kAhead), "an index entry");
            file.prefetch(ahead);
            file.prefetch(std::uint64_t{ahead} + kNextSiblingOffset);
            file.prefetch(std::uint64_t{ahead} + kFirstChildOffset);
        }
        const std::uint32_t target = file.u24(entryOffset(table, entry), "an index entry");
        index.slots_.push_back(keyOfOffset(target));
        const bool record = target != 0 && file.startsWith(target, kRecordSignature);
        index.links_.push_back(record ? pack(linksAt(file, target)) : 0);
        if (target != 0 && !record) break;
    }
    return index;
}

std::optional<std::size_t> PfcIndex::findFree(std::size_t from) const {
    const bool fromTheTaken = from <= noFreeBefore_;
    for (std::size_t i = std::max(from, noFreeBefore_); i < slots_.size(); ++i) {
        if (slots_[i] != keyOfOffset(0)) continue;
        if (fromTheTaken) noFreeBefore_ = i;
        return i;
    }
    if (fromTheTaken) noFreeBefore_ = slots_.size();
    return std::nullopt;
}

}  // namespace qb::pfc
