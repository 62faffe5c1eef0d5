#pragma once
// Appends new unsent messages to the Outgoing FlashMail folder: each message's two records at
// the end of the file, two free index entries claimed for them, and the first summary record
// linked after the last record of the folder's chain (each new one links to the next).

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/OutgoingRecords.h"
#include "aolstore/format/PfcIndex.h"

namespace qb {
class BinaryFile;
class Clock;
}  // namespace qb

namespace qb::pfc {

struct AppendedMessage {
    std::uint32_t summaryOffset = 0;
    std::uint32_t contentOffset = 0;
    std::uint32_t summaryRef = 0;
    std::uint32_t contentRef = 0;
};

// What a batch became: where each message that went in went, in order, and why the first that
// could not go did not (null when all went); the messages after it were not tried.
struct AppendedBatch {
    std::vector<AppendedMessage> appended;
    std::exception_ptr refused;
};

// folder is the collection of the Outgoing FlashMail folder made just before. Refuses the whole
// batch (throws PfcError, nothing written) when the folder is not whole. A message is refused
// (see AppendedBatch) when the index has fewer than two free entries left for it, when a text or
// a block is too long for the format, or when the file would grow past 2^24 bytes; those before
// it are written. The messages become reachable only by the last write, the one link into the
// chain, made after all their records, index entries and the links between them are durable;
// a failure before it leaves the file reading as before, and a failed write is undone as far as
// the file allows. beforeWriting, when given, is told where the messages go before anything is
// written (it throws to give up, and nothing is). The link is not synced here. index is updated
// only once the messages are in.
AppendedBatch appendOutgoingMessages(
    BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
    std::span<const OutgoingMessage> messages, const Clock& clock,
    const std::function<void(std::span<const AppendedMessage>)>& beforeWriting = {});

// One message, as above; its refusal is thrown (PfcError, nothing written).
AppendedMessage appendOutgoingMessage(BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
                                      const OutgoingMessage& message, const Clock& clock,
                                      const std::function<void(const AppendedMessage&)>& beforeWriting = {});

// Gives back the index entries of messages whose records were written but never linked in (a
// run stopped between): each entry (by reference) that still holds the offset given is freed.
// Returns how many were; the caller syncs. Throws FileError.
std::size_t releaseUnlinkedEntries(BinaryFile& file,
                                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries);

}  // namespace qb::pfc
