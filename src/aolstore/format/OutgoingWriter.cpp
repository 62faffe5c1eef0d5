#include "aolstore/format/OutgoingWriter.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcLayout.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"

namespace qb::pfc {

namespace {

using Slot4 = std::array<std::uint8_t, 4>;

Slot4 referenceSlot(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), 0};
}

// The in-place writes of one append, remembered so that a failure can put the old bytes back.
class UndoLog {
public:
    UndoLog(BinaryFile& file, std::uint64_t oldLength) : file_(file), oldLength_(oldLength) {}

    void overwrite(std::uint64_t at, std::span<const std::uint8_t> value) {
        done_.emplace_back(at, file_.readBytes(at, value.size()));
        file_.writeAt(at, value);
    }
    // Best effort: a disk that failed one write may fail these too, and then the appended
    // records stay unreachable behind the old end of the file.
    void rollBack() noexcept {
        try {
            for (auto it = done_.rbegin(); it != done_.rend(); ++it) file_.writeAt(it->first, it->second);
            file_.truncate(oldLength_);
        } catch (...) {
        }
    }

private:
    BinaryFile& file_;
    std::uint64_t oldLength_;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> done_;
};

struct Plan {
    std::size_t summarySlot = 0;
    std::size_t contentSlot = 0;
    std::uint64_t linkAt = 0;  // the field that will hold the summary record's reference
    std::uint32_t previousRef = 0;
};

Plan planAppend(const PfcBytes& bytes, const PfcIndex& index, const CollectedFolder& folder) {
    const std::uint64_t end = bytes.size();
    if (!folder.nameAccepted || folder.damage)
        bytes.fail(PfcFault::BadFolder, folder.folderOffset, "the Outgoing FlashMail folder is not whole");
    Plan plan;
    const auto first = index.findFree(0);
    const auto second = first ? index.findFree(*first + 1) : std::nullopt;
    if (!second) bytes.fail(PfcFault::NoFreeEntry, end, "the index table has fewer than two free entries");
    plan.summarySlot = *first;
    plan.contentSlot = *second;
    const std::uint32_t table = indexTableOffset(bytes);
    // The records go at the end of the file: inside a table whose length reaches past it, they
    // would read as index entries, and a client claiming the zero ones would write into them.
    if (const auto tableEnd = storedTableEnd(bytes, table); tableEnd && *tableEnd > end)
        bytes.fail(PfcFault::Truncated, table + kIndexLengthOffset,
                   "the index table's length reaches past the end of the file");
    for (const std::size_t slot : {plan.summarySlot, plan.contentSlot})
        if (entryOffset(table, PfcIndex::entryOfSlot(slot)) + 4 > end)
            bytes.fail(PfcFault::Truncated, entryOffset(table, PfcIndex::entryOfSlot(slot)),
                       "a free index entry runs past the end of the file");
    if (folder.hasChildren) {
        plan.linkAt = std::uint64_t{folder.lastOffset} + kNextSiblingOffset;
        plan.previousRef = folder.lastRef;
    } else {
        plan.linkAt = std::uint64_t{folder.folderOffset} + kFirstChildOffset;
    }
    if (plan.linkAt + 4 > end)
        bytes.fail(PfcFault::Truncated, plan.linkAt, "the link field lies past the end of the file");
    return plan;
}

}  // namespace

AppendedMessage appendOutgoingMessage(BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
                                      const OutgoingMessage& message, const Clock& clock,
                                      const std::function<void(const AppendedMessage&)>& beforeWriting) {
    const PfcBytes bytes = PfcBytes::of(file);
    const std::uint64_t s = bytes.size();
    const Plan plan = planAppend(bytes, index, folder);
    const std::uint32_t table = indexTableOffset(bytes);

    AppendedMessage out;
    out.summaryOffset = static_cast<std::uint32_t>(s);
    out.contentOffset = static_cast<std::uint32_t>(s + kSummaryRecordSize);
    out.summaryRef = PfcIndex::entryOfSlot(plan.summarySlot);
    out.contentRef = PfcIndex::entryOfSlot(plan.contentSlot);

    Bytes records =
        outgoingSummaryRecord(formatMonthDay(clock.now()), message, out.contentRef, plan.previousRef);
    const Bytes content = outgoingContentRecord(formatMonthDayYear(clock.now()), message, file.path(), s);
    records.insert(records.end(), content.begin(), content.end());
    if (s + records.size() > kOffsetLimit)
        bytes.fail(PfcFault::FileTooLarge, s,
                   "the message would grow the file to " + std::to_string(s + records.size()) +
                       " bytes, past the 24-bit limit");

    // Everything that makes the message reachable comes last: the records and their index
    // entries are written and made durable first, and only then linked into the folder's chain.
    // A disk may keep the writes of a power cut in any order; with the sync between, a link that
    // reached it always leads to a whole message, so the store reads as before or with it. The
    // link itself is made durable by the caller (a batch of messages shares one sync).
    if (beforeWriting) beforeWriting(out);
    UndoLog undo(file, s);
    try {
        file.writeAt(s, records);
        const Slot4 contentEntry = referenceSlot(out.contentOffset);
        const Slot4 summaryEntry = referenceSlot(out.summaryOffset);
        if (plan.contentSlot == plan.summarySlot + 1) {
            // Neighbouring entries (as free entries at the end of the table are): one write.
            std::array<std::uint8_t, 8> both{};
            std::copy(summaryEntry.begin(), summaryEntry.end(), both.begin());
            std::copy(contentEntry.begin(), contentEntry.end(), both.begin() + 4);
            undo.overwrite(entryOffset(table, out.summaryRef), both);
        } else {
            undo.overwrite(entryOffset(table, out.contentRef), contentEntry);
            undo.overwrite(entryOffset(table, out.summaryRef), summaryEntry);
        }
        file.flush();
        undo.overwrite(plan.linkAt, referenceSlot(out.summaryRef));
    } catch (...) {
        undo.rollBack();
        throw;
    }
    index.setOffset(plan.summarySlot, out.summaryOffset);
    index.setOffset(plan.contentSlot, out.contentOffset);
    // The record that now links to the message no longer ends its chain as scanned.
    const std::uint32_t linkedRef = folder.hasChildren ? folder.lastRef : entryOf(FlashMailFolder::Outgoing);
    if (const auto slot = index.slotOf(linkedRef)) index.forgetLinks(*slot);
    return out;
}

std::size_t releaseUnlinkedEntries(BinaryFile& file,
                                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    const PfcBytes bytes = PfcBytes::of(file);
    const std::uint32_t table = indexTableOffset(bytes);
    std::size_t released = 0;
    for (const auto& [ref, offset] : entries) {
        const std::uint64_t at = entryOffset(table, ref);
        if (ref < 2 || !bytes.has(at, 4) || bytes.u24(at, "an index entry") != offset) continue;
        file.writeAt(at, referenceSlot(0));
        ++released;
    }
    return released;
}

}  // namespace qb::pfc
