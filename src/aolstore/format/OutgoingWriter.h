#pragma once
// Appends a new unsent message to the Outgoing FlashMail folder: both records at the end of the
// file, two free index entries claimed for them, and the summary record linked after the last
// record of the folder's chain.

#include <cstdint>
#include <functional>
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

// folder is the collection of the Outgoing FlashMail folder made just before. Refuses (throws
// PfcError, nothing written) when the folder is not whole, when the index has fewer than two
// free entries, when a text or a block is too long for the format, or when the file would grow
// past 2^24 bytes. The message becomes reachable only by the last write, the link into the
// chain, made after the records and index entries are durable; a failure before it leaves the
// file reading as before, and a failed write is undone as far as the file allows. beforeWriting,
// when given, is told where the message goes before anything is written (it throws to give up,
// and nothing is). The link is not synced here. index is updated only once the message is in.
AppendedMessage appendOutgoingMessage(BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
                                      const OutgoingMessage& message, const Clock& clock,
                                      const std::function<void(const AppendedMessage&)>& beforeWriting = {});

// Gives back the index entries of messages whose records were written but never linked in (a
// run stopped between): each entry (by reference) that still holds the offset given is freed.
// Returns how many were; the caller syncs. Throws FileError.
std::size_t releaseUnlinkedEntries(BinaryFile& file,
                                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries);

}  // namespace qb::pfc
