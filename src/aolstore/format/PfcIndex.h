#pragma once
// The loaded index table: record positions by entry number, scanned once and kept in memory
// so that references resolve without touching the file. Slot i stands for entry i + 2 and holds
// the entry's record offset plus one, so a free entry holds 1.
//
// Beside each slot the scan keeps the few bytes the folder walks follow (what the record is,
// next sibling, first child), read while it passes every record in table order: the walks then hop along
// chains in memory instead of across the file. Only a record whose 134 bytes all lie inside the
// file has them; for any other the walks read the file, and meet its damage there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

// The links of one record as the scan read them.
struct RecordLinks {
    std::uint32_t nextSibling = 0;
    std::uint32_t firstChild = 0;
    RecordRole role = RecordRole::Folder;
    bool known = false;  // false: read the record itself
};

// Where the index table at offset table ends by the length its block carries (which may lie
// past the end of a file cut short); nothing for a block without one.
std::optional<std::uint64_t> storedTableEnd(const PfcBytes& file, std::uint32_t table);

class PfcIndex {
public:
    // Reads entries from number 2 upward. The scan stops at the end of the file, at the end of
    // the table when its block carries a length (as the client writes it), or right after the
    // first non-free entry whose target does not start with the record signature (that entry
    // is still recorded). Only the scanned entries are ever claimed for new records, so a
    // writer never puts an entry where a client's reader does not look.
    static PfcIndex scan(const PfcBytes& file);

    std::size_t recordedCount() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    std::uint32_t slot(std::size_t i) const { return slots_.at(i); }
    const std::vector<std::uint32_t>& slots() const { return slots_; }

    static constexpr std::uint32_t entryOfSlot(std::size_t slot) {
        return static_cast<std::uint32_t>(slot + 2);
    }
    // The slot of a reference, when the reference names a recorded entry.
    std::optional<std::size_t> slotOf(std::uint32_t entryRef) const {
        if (entryRef < 2 || entryRef - 2 >= slots_.size()) return std::nullopt;
        return entryRef - 2;
    }
    // The record's offset plus one as the index holds it (1 for a free entry).
    std::optional<std::uint32_t> positionOf(std::uint32_t entryRef) const {
        const auto s = slotOf(entryRef);
        return s ? std::optional(slots_[*s]) : std::nullopt;
    }
    // The offset of the record a reference designates; nothing for 0, a free entry, or a
    // reference beyond the loaded table.
    std::optional<std::uint32_t> recordOffset(std::uint32_t entryRef) const {
        const auto p = positionOf(entryRef);
        return p && *p > keyOfOffset(0) ? std::optional(offsetOfKey(*p)) : std::nullopt;
    }

    // The links the scan read for the record of a slot; known is false when it read none.
    RecordLinks links(std::size_t slot) const {
        return slot < links_.size() ? unpack(links_[slot]) : RecordLinks{};
    }
    // Drops what the scan read of a record that has been written since.
    void forgetLinks(std::size_t slot) {
        if (slot < links_.size()) links_[slot] = 0;
    }

    // The first free slot at or after from.
    std::optional<std::size_t> findFree(std::size_t from) const;
    // Records that the entry of a slot now holds offset.
    void setOffset(std::size_t slot, std::uint32_t offset) {
        slots_.at(slot) = keyOfOffset(offset);
        if (offset == 0) noFreeBefore_ = std::min(noFreeBefore_, slot);
        forgetLinks(slot);
    }

    // For builders of test indexes (no links: the walks read every record).
    explicit PfcIndex(std::vector<std::uint32_t> slots = {}) : slots_(std::move(slots)) {}

private:
    std::vector<std::uint32_t> slots_;
    // The links packed in eight bytes, parallel to slots_: a walk hops from one to the next in
    // an order of the file's making, and a table of half the size stays in the cache: the next
    // sibling (bits 0-23), the first child (24-47), the role (48-55), known (56); 0 for none.
    static std::uint64_t pack(const RecordLinks& l) {
        if (!l.known) return 0;
        return (l.nextSibling & 0xFFFFFFu) | (std::uint64_t{l.firstChild & 0xFFFFFFu} << 24) |
               (std::uint64_t{static_cast<std::uint8_t>(l.role)} << 48) | (std::uint64_t{1} << 56);
    }
    static RecordLinks unpack(std::uint64_t p) {
        if (!(p >> 56)) return {};
        return {static_cast<std::uint32_t>(p & 0xFFFFFFu), static_cast<std::uint32_t>((p >> 24) & 0xFFFFFFu),
                static_cast<RecordRole>((p >> 48) & 0xFFu), true};
    }
    std::vector<std::uint64_t> links_;
    // No slot below this one is free: a writer claiming entry after entry does not look at the
    // taken ones again each time.
    mutable std::size_t noFreeBefore_ = 0;
};

}  // namespace qb::pfc
