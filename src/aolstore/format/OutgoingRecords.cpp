/*
 * Builds the two records of an unsent message in memory; nothing here touches the file. The
 * summary record has fixed-width columns and carries the references passed in. The content record
 * grows with its texts, so its lengths are checked at each level, from single text to whole
 * record, and the first one too long throws.
 */
#include "aolstore/format/OutgoingRecords.h"

#include <utility>

#include "aolstore/format/PfcError.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/RecordEncoding.h"

namespace qb::pfc {

namespace {

void checkLength(std::size_t length, const char* what, const std::string& path, std::uint64_t offset) {
    if (length >= kLengthLimit)
        throw PfcError(PfcFault::TooLong, path, offset,
                       std::string(what) + " is " + std::to_string(length) + " bytes long; at most " +
                           std::to_string(kLengthLimit - 1) + " fit");
}

}  // namespace

Bytes outgoingSummaryRecord(std::string_view monthDay, const OutgoingMessage& m, std::uint32_t contentRef,
                            std::uint32_t previousRef) {
    Bytes r;
    r.reserve(kSummaryRecordSize);
    putCommonHeader(r, kOutgoingMailType, kStatusUnsent);
    // Listing line: "mm/dd", TAB, recipient in 10 characters, TAB, subject in 63 bytes.
    putBytes(r, monthDay.substr(0, 5));
    putU8(r, '\t');
    std::string recipient = m.to.substr(0, kListingRecipientWidth);
    // Padding a short recipient with spaces, and a short subject with zero bytes, keeps what
    // follows at the same offset in each record.
    recipient.resize(kListingRecipientWidth, ' ');
    putBytes(r, recipient);
    putU8(r, '\t');
    std::string subject = m.subject.substr(0, kListingSubjectWidth);
    subject.resize(kListingSubjectWidth, '\0');
    putBytes(r, subject);
    putRecordTail(r, kOutgoingFlashMailEntry);
    setReference(r, kContentRefOffset, contentRef);
    setReference(r, kPreviousSiblingOffset, previousRef);
    return r;
}

Bytes outgoingContentRecord(std::string_view monthDayYear, const OutgoingMessage& m, const std::string& path,
                            std::uint64_t offset) {
    const std::pair<const std::string*, const char*> texts[] = {{&m.to, "the To text"},
                                                                {&m.cc, "the Cc text"},
                                                                {&m.subject, "the subject"},
                                                                {&m.stamp, "the file stamp"},
                                                                {&m.body, "the body"}};
    // Checked one by one before anything is built, so the error names the text at fault.
    for (const auto& [text, what] : texts) checkLength(text->size(), what, path, offset);

    const std::size_t bodyLength = m.body.size() + kBodyBlockOverhead;
    // A body of kLengthLimit - 1 bytes passes the loop above, yet its block is longer by the
    // overhead.
    checkLength(bodyLength, "the body block", path, offset);
    Bytes r;
    r.reserve(200 + m.to.size() + m.cc.size() + m.subject.size() + m.stamp.size() + m.body.size());
    // The explicit 4 keeps the two zero bytes, where a plain literal would end at the first.
    putBytes(r, {"RS\0\0", 4});
    putLength(r, 0);  // the record length, set below
    HeaderFieldValues header;
    header.date = monthDayYear;
    header.to = m.to;
    header.cc = m.cc;
    header.subject = m.subject;
    header.stamp = m.stamp;
    // Texts that fit singly can still be too long together.
    checkLength(putHeaderBlock(r, header), "the header block", path, offset);
    putBodyBlock(r, 0, m.body);
    checkLength(r.size() - 8, "the content record", path, offset);
    // The stored length leaves out the first 8 bytes: a record of 300 bytes stores 292.
    setLength(r, 4, static_cast<std::uint32_t>(r.size() - 8));
    return r;
}

}  // namespace qb::pfc
