#include "aolstore/format/OutgoingWriter.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcError.h"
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

// Where a batch is linked in, checked before anything is planned for its messages.
struct LinkPlan {
    std::uint64_t linkAt = 0;  // the field that will hold the first summary record's reference
    std::uint32_t previousRef = 0;
};

LinkPlan planLink(const PfcBytes& bytes, const CollectedFolder& folder) {
    if (!folder.nameAccepted || folder.damage)
        bytes.fail(PfcFault::BadFolder, folder.folderOffset, "the Outgoing FlashMail folder is not whole");
    const std::uint64_t end = bytes.size();
    const std::uint32_t table = indexTableOffset(bytes);
    // The records go at the end of the file: inside a table whose length reaches past it, they
    // would read as index entries, and a client claiming the zero ones would write into them.
    if (const auto tableEnd = storedTableEnd(bytes, table); tableEnd && *tableEnd > end)
        bytes.fail(PfcFault::Truncated, table + kIndexLengthOffset,
                   "the index table's length reaches past the end of the file");
    LinkPlan plan;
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

// The two free slots of the next message, looked for from slot from on.
std::pair<std::size_t, std::size_t> claimSlots(const PfcBytes& bytes, const PfcIndex& index,
                                               std::size_t from) {
    const std::uint64_t end = bytes.size();
    const auto first = index.findFree(from);
    const auto second = first ? index.findFree(*first + 1) : std::nullopt;
    if (!second) bytes.fail(PfcFault::NoFreeEntry, end, "the index table has fewer than two free entries");
    const std::uint32_t table = indexTableOffset(bytes);
    for (const std::size_t slot : {*first, *second})
        if (entryOffset(table, PfcIndex::entryOfSlot(slot)) + 4 > end)
            bytes.fail(PfcFault::Truncated, entryOffset(table, PfcIndex::entryOfSlot(slot)),
                       "a free index entry runs past the end of the file");
    return {*first, *second};
}

// The index entries of a batch, each run of neighbouring entries (as free entries at the end of
// the table are) as one write.
std::vector<std::pair<std::uint64_t, Bytes>> entryWrites(std::uint32_t table,
                                                         std::span<const AppendedMessage> appended) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    for (const AppendedMessage& m : appended) {
        entries.emplace_back(entryOffset(table, m.summaryRef), m.summaryOffset);
        entries.emplace_back(entryOffset(table, m.contentRef), m.contentOffset);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<std::uint64_t, Bytes>> writes;
    for (const auto& [at, offset] : entries) {
        if (writes.empty() || writes.back().first + writes.back().second.size() != at)
            writes.emplace_back(at, Bytes{});
        const Slot4 slot = referenceSlot(offset);
        writes.back().second.insert(writes.back().second.end(), slot.begin(), slot.end());
    }
    return writes;
}

}  // namespace

AppendedBatch appendOutgoingMessages(
    BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
    std::span<const OutgoingMessage> messages, const Clock& clock,
    const std::function<void(std::span<const AppendedMessage>)>& beforeWriting) {
    const PfcBytes bytes = PfcBytes::of(file);
    const std::uint64_t s = bytes.size();
    const LinkPlan link = planLink(bytes, folder);
    const std::uint32_t table = indexTableOffset(bytes);
    const std::string monthDay = formatMonthDay(clock.now());
    const std::string monthDayYear = formatMonthDayYear(clock.now());

    // Every message planned and its records made in memory first, one after the other at the
    // end of the file, each summary record linked to the next.
    AppendedBatch batch;
    std::vector<std::pair<std::size_t, std::size_t>> slots;
    Bytes records;
    std::size_t previousSummary = 0;  // where the last planned summary record starts in records
    std::size_t nextSlot = 0;
    for (const OutgoingMessage& message : messages) {
        try {
            const auto [summarySlot, contentSlot] = claimSlots(bytes, index, nextSlot);
            const std::uint64_t at = s + records.size();
            AppendedMessage out;
            out.summaryOffset = static_cast<std::uint32_t>(at);
            out.contentOffset = static_cast<std::uint32_t>(at + kSummaryRecordSize);
            out.summaryRef = PfcIndex::entryOfSlot(summarySlot);
            out.contentRef = PfcIndex::entryOfSlot(contentSlot);
            const std::uint32_t previousRef =
                batch.appended.empty() ? link.previousRef : batch.appended.back().summaryRef;
            Bytes both = outgoingSummaryRecord(monthDay, message, out.contentRef, previousRef);
            const Bytes content = outgoingContentRecord(monthDayYear, message, file.path(), at);
            both.insert(both.end(), content.begin(), content.end());
            if (at + both.size() > kOffsetLimit)
                bytes.fail(PfcFault::FileTooLarge, at,
                           "the message would grow the file to " + std::to_string(at + both.size()) +
                               " bytes, past the 24-bit limit");
            if (!batch.appended.empty()) {
                Bytes ref(4, 0);
                setReference(ref, 0, out.summaryRef);
                std::copy(
                    ref.begin(), ref.end(),
                    records.begin() + static_cast<std::ptrdiff_t>(previousSummary + kNextSiblingOffset));
            }
            previousSummary = records.size();
            records.insert(records.end(), both.begin(), both.end());
            batch.appended.push_back(out);
            slots.emplace_back(summarySlot, contentSlot);
            nextSlot = std::max(summarySlot, contentSlot) + 1;
        } catch (const PfcError&) {
            batch.refused = std::current_exception();
            break;
        }
    }
    if (batch.appended.empty()) return batch;

    // Everything that makes the messages reachable comes last: the records and their index
    // entries are written and made durable first, and only then is the first linked into the
    // folder's chain. A disk may keep the writes of a power cut in any order; with the sync
    // between, a link that reached it always leads to whole messages, so the store reads as
    // before or with all of them. The link itself is made durable by the caller.
    if (beforeWriting) beforeWriting(batch.appended);
    UndoLog undo(file, s);
    try {
        file.writeAt(s, records);
        for (const auto& [at, value] : entryWrites(table, batch.appended)) undo.overwrite(at, value);
        file.flush();
        undo.overwrite(link.linkAt, referenceSlot(batch.appended.front().summaryRef));
    } catch (...) {
        undo.rollBack();
        throw;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        index.setOffset(slots[i].first, batch.appended[i].summaryOffset);
        index.setOffset(slots[i].second, batch.appended[i].contentOffset);
    }
    // The record that now links to the messages no longer ends its chain as scanned.
    const std::uint32_t linkedRef = folder.hasChildren ? folder.lastRef : entryOf(FlashMailFolder::Outgoing);
    if (const auto slot = index.slotOf(linkedRef)) index.forgetLinks(*slot);
    return batch;
}

AppendedMessage appendOutgoingMessage(BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
                                      const OutgoingMessage& message, const Clock& clock,
                                      const std::function<void(const AppendedMessage&)>& beforeWriting) {
    const AppendedBatch batch = appendOutgoingMessages(file, index, folder, std::span(&message, 1), clock,
                                                       [&](std::span<const AppendedMessage> where) {
                                                           if (beforeWriting) beforeWriting(where.front());
                                                       });
    if (batch.refused) std::rethrow_exception(batch.refused);
    return batch.appended.front();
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
