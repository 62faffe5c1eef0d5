#pragma once
// The two records of a new outgoing message: the 134-byte summary record that its folder lists,
// and the content record with the header block and one text body block.

#include <cstdint>
#include <string>

#include "aolstore/format/PfcEncoding.h"

namespace qb::pfc {

struct OutgoingMessage {
    std::string to;
    std::string cc;
    std::string subject;
    std::string stamp;  // the file stamp, copied into tag 11
    std::string body;
};

// The listing line's subject area; a longer subject is cut there and kept whole in tag 10.
inline constexpr std::size_t kListingSubjectWidth = 63;
inline constexpr std::size_t kListingRecipientWidth = 10;

// The summary record with status '#' and type 8. Its content and previous-sibling references
// are given so that the record is whole in the one write that appends it.
Bytes outgoingSummaryRecord(std::string_view monthDay, const OutgoingMessage& m, std::uint32_t contentRef,
                            std::uint32_t previousRef);

// The content record; throws PfcError (TooLong) when a text or a block is too long for the
// format's two-byte lengths. offset is where the record would go, for the error.
Bytes outgoingContentRecord(std::string_view monthDayYear, const OutgoingMessage& m, const std::string& path,
                            std::uint64_t offset);

}  // namespace qb::pfc
