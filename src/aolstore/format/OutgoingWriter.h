#pragma once
// Appends a new unsent message to the Outgoing FlashMail folder: both records at the end of the
// file, two free index entries claimed for them, and the summary record linked after the last
// record of the folder's chain.

#include <cstdint>
#include <functional>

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
// file reading as before, and a failed write is undone as far as the file allows. beforeLink,
// when given, runs between the sync and the link (it throws to give up, and the append is
// undone). The link is not synced here. index is updated only once the message is in.
AppendedMessage appendOutgoingMessage(BinaryFile& file, PfcIndex& index, const CollectedFolder& folder,
                                      const OutgoingMessage& message, const Clock& clock,
                                      const std::function<void(const AppendedMessage&)>& beforeLink = {});

}  // namespace qb::pfc
