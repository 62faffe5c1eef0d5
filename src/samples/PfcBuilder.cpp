/*
 * Assembles a mail store file in memory: a header, the records one behind the other, then a table
 * with the file offset of each entry. Adding a folder or mail takes entry numbers, appends records
 * to records_ and links them by writing entry numbers into records already there. The lists
 * entries_, lastChild_ and contentOf_ are indexed by entry number and grow together; an offset of
 * 0 marks an entry without a record. Parents must be added before their children. build() changes
 * nothing in the builder, so more can be added after it.
 */
#include "samples/PfcBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "aolstore/format/PackedBody.h"
#include "aolstore/format/PfcEncoding.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/RecordEncoding.h"
#include "samples/SampleFile.h"

namespace qb::samples {

using pfc::Bytes;
using pfc::putBytes;
using pfc::putCommonHeader;
using pfc::putFolderHeader;
using pfc::putReference;
using pfc::putU16;
using pfc::putU8;
using pfc::putZeros;

// Accented letters are single bytes of code page 1252. The builder does not choose among these
// names: addFlashMailFolder takes the name from its caller.
const char* const PfcBuilder::kIncomingEnglish = "Incoming FlashMail";
const char* const PfcBuilder::kOutgoingEnglish = "Outgoing FlashMail";
const char* const PfcBuilder::kIncomingFrench = "Courrier retir\xE9";
const char* const PfcBuilder::kOutgoingFrench = "Courrier \xE0 envoyer";
const char* const PfcBuilder::kIncomingGerman = "Kurier-eMail (Eingang)";
const char* const PfcBuilder::kOutgoingGerman = "Kurier-eMail (Ausgang)";

namespace {

// The stamp ends at 4158 + 80 = 4238, which must not lie beyond kRecordsStart, since build() pads
// up to there by subtraction.
constexpr std::uint32_t kStampOffset = 4158;
constexpr std::size_t kTextWidth = 80;
// Positions of four-byte slots, counted from the start of a folder or mail summary record. They
// must agree with what the header and tail functions write.
constexpr std::size_t kNextAt = 118, kPreviousAt = 122, kParentAt = 126, kFirstChildAt = 130,
                      kContentAt = 114;
// The closing entry points at offset 1 of the header, which does not start a record: the scan
// of the table stops right after it.
constexpr std::uint32_t kClosingTarget = 1;
// The 12 bytes before entry 0: the signature "RS" 01 00, the length of what follows it and the
// number of entries.
constexpr std::size_t kIndexBlockHeader = 12;

// An 18-character name is followed by 62 zeros at width 80, and one of 80 characters by none. The
// check must come first, or the padding width would wrap.
void putFixedText(Bytes& out, const std::string& text, std::size_t width) {
    if (text.size() > width)
        throw std::length_error("text longer than its " + std::to_string(width) + " bytes: " + text);
    putBytes(out, text);
    putZeros(out, width - text.size());
}

// 65,535 passes and 65,536 throws.
void checkLength(std::size_t length, const char* what) {
    if (length >= 0x10000) throw std::length_error(std::string(what) + " too long for a two-byte length");
}

// The 108 bytes from the text on: the text area and the reference slots, all 0 until linked.
void putRecordBody(Bytes& out, const std::string& text) {
    putFixedText(out, text, kTextWidth);
    pfc::putRecordTail(out, 0);
}

// A line given with the mail is used as it stands. Otherwise the parts are cut so that 5 + 1 + 10
// + 1 + 63 characters fill at most the 80 of the text area; "03/07/98" shows as "03/07".
std::string listingLine(const PfcMail& m) {
    if (!m.line.empty()) return m.line;
    std::string to = m.to.substr(0, 10);
    to.resize(10, ' ');
    return m.date.substr(0, 5) + '\t' + to + '\t' + m.subject.substr(0, 63);
}

// Signature and length, the header block, then the body blocks.
Bytes contentRecord(const PfcMail& m) {
    Bytes r;
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    putBytes(r, {"RS\0\0", 4});
    putZeros(r, 4);  // record length, set at the end
    pfc::HeaderFieldValues h;
    h.date = m.date;
    h.from = m.from;
    h.to = m.to;
    h.cc = m.cc;
    h.subject = m.subject;
    h.stamp = m.stamp;
    h.tag15 = m.tag15;
    h.trailerFlag = m.trailerFlag;
    checkLength(pfc::putHeaderBlock(r, h), "header block");
    for (const PfcBlock& b : m.blocks) {
        // With the 24 added, a block's data can be at most 65,511 bytes long.
        checkLength(b.data.size() + 24, "body block");
        pfc::putBodyBlock(r, b.kind, b.data);
    }
    // Four full bytes: the builder may make records longer than the client's 16-bit lengths.
    const auto recordLength = static_cast<std::uint32_t>(r.size() - 8);
    // Low byte first, and without the 8 bytes of signature and length: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<std::uint8_t>(recordLength >> (8 * i));
    return r;
}

}  // namespace

// The data is 15 bytes plus the name, which a zero byte ends. The size is stored with 2 added in
// three bytes, so it may be 16,777,213 at most.
PfcBlock PfcBlock::attachment(const std::string& fileName, std::uint32_t size) {
    Bytes d;
    putZeros(d, 4);
    pfc::putU24(d, size + 2);
    putZeros(d, 7);
    putBytes(d, fileName);
    putU8(d, 0);
    return {1, std::string(d.begin(), d.end())};
}

// A notice for older clients between its two markers comes first, then a block with the unpacked
// length, then the packed body in pieces. Ten packed bytes with a piece size of 4 make blocks of
// 4, 4 and 2.
std::vector<PfcBlock> laterClientBody(std::string_view body, std::size_t pieceSize) {
    // A piece size of 0 would keep the loop below from advancing.
    if (pieceSize == 0) throw std::invalid_argument("packed blocks need room for at least one byte");
    std::vector<PfcBlock> blocks{
        {pfc::kOlderClientsStart, ""}, PfcBlock::text(kOlderClientsText), {pfc::kOlderClientsEnd, ""}};
    Bytes length;
    pfc::putU32(length, static_cast<std::uint32_t>(body.size()));
    blocks.push_back({pfc::kPackedBlock, std::string(length.begin(), length.end())});
    const std::vector<std::uint8_t> packed = pfc::deflatePackedBody(body);
    for (std::size_t at = 0; at < packed.size(); at += pieceSize) {
        const std::size_t n = std::min(pieceSize, packed.size() - at);
        blocks.push_back(
            {pfc::kPackedBlock, std::string(reinterpret_cast<const char*>(packed.data()) + at, n)});
    }
    return blocks;
}

// The root gets parent 0, which placeRecord takes as "do not link".
PfcBuilder::PfcBuilder(const std::string& rootName) : entries_(2, 0), lastChild_(2, 0), contentOf_(2, 0) {
    placeRecord(kRoot, 0, folderRecord(rootName, kFolderType, true));
}

Bytes PfcBuilder::folderRecord(const std::string& name, std::uint8_t type, bool system) const {
    Bytes r;
    if (folderBits_)
        putFolderHeader(r, type, system);
    else
        putCommonHeader(r, type, 0);
    putRecordBody(r, name);
    return r;
}

PfcBuilder& PfcBuilder::setFileStamp(std::string stamp) {
    if (stamp.size() > kTextWidth) throw std::length_error("a file stamp holds at most 80 bytes");
    stamp_ = std::move(stamp);
    return *this;
}

PfcBuilder& PfcBuilder::setTableEnd(PfcTableEnd end) {
    tableEnd_ = end;
    return *this;
}

PfcBuilder& PfcBuilder::setBytesAfterTable(std::string bytes) {
    afterTable_ = std::move(bytes);
    return *this;
}

// Call this before adding folders: it rewrites the root's header, while folders already added keep
// theirs. The copy overwrites in place, so both header forms must have the same length.
PfcBuilder& PfcBuilder::withoutFolderBits() {
    folderBits_ = false;
    // The root was made with the builder; its header is the first thing among the records.
    Bytes header;
    putCommonHeader(header, kFolderType, 0);
    std::copy(header.begin(), header.end(), records_.begin());
    return *this;
}

// Entries 7 and 8 are kept for the FlashMail folders, so 6 is followed by 9.
PfcRef PfcBuilder::nextEntry() {
    while (nextFree_ == 7 || nextFree_ == 8) ++nextFree_;
    return nextFree_++;
}

void PfcBuilder::makeRoom(PfcRef ref) {
    if (ref < entries_.size()) return;
    entries_.resize(ref + 1, 0);
    lastChild_.resize(ref + 1, 0);
    contentOf_.resize(ref + 1, 0);
}

// The offset is taken before the record is appended, and linking waits until afterwards because it
// writes into the new record. A second FlashMail folder of the same kind fails on the taken entry.
PfcRef PfcBuilder::placeRecord(PfcRef ref, PfcRef parent, const Bytes& record) {
    makeRoom(ref);
    if (entries_[ref] != 0) throw std::logic_error("entry " + std::to_string(ref) + " is taken");
    entries_[ref] = kRecordsStart + static_cast<std::uint32_t>(records_.size());
    records_.insert(records_.end(), record.begin(), record.end());
    if (parent != 0) link(parent, ref);
    return ref;
}

// At the end of the parent's chain: the parent's first child, or the next sibling of the
// former last child (which the new record names as its previous sibling).
void PfcBuilder::link(PfcRef parent, PfcRef child) {
    if (parent >= entries_.size() || entries_[parent] == 0) throw std::logic_error("no such parent record");
    // Turns an entry's file offset into a position in records_, which starts at kRecordsStart in
    // the file.
    const auto at = [&](PfcRef ref, std::size_t field) { return entries_[ref] - kRecordsStart + field; };
    pfc::setReference(records_, at(child, kParentAt), parent);
    // Remembering the last child saves a walk along the chain. If parent 1 gets children 2 and 3,
    // its first child stays 2, 2 names 3 as next and 3 names 2 as previous.
    const PfcRef last = lastChild_[parent];
    if (last == 0) {
        pfc::setReference(records_, at(parent, kFirstChildAt), child);
    } else {
        pfc::setReference(records_, at(last, kNextAt), child);
        pfc::setReference(records_, at(child, kPreviousAt), last);
    }
    lastChild_[parent] = child;
}

PfcRef PfcBuilder::addFolder(PfcRef parent, const std::string& name, std::uint8_t type) {
    return placeRecord(nextEntry(), parent, folderRecord(name, type, false));
}

PfcRef PfcBuilder::addFlashMailFolder(PfcRef parent, PfcFlashMail which, const std::string& name) {
    return placeRecord(which == PfcFlashMail::Incoming ? 7 : 8, parent,
                       folderRecord(name, kFolderType, true));
}

PfcRef PfcBuilder::addMail(PfcRef folder, const PfcMail& mail) {
    Bytes summary;
    putCommonHeader(summary, mail.type, mail.status);
    putRecordBody(summary, listingLine(mail));
    // Both numbers are taken before anything is placed, since the summary has to name its content
    // record. They need not be neighbours: 6 is followed by 9.
    const PfcRef ref = nextEntry();
    const PfcRef content = nextEntry();
    pfc::setReference(summary, kContentAt, content);
    placeRecord(ref, folder, summary);
    // Parent 0 keeps the content out of the folder's chain; it is reached through the summary's
    // content slot.
    placeRecord(content, 0, contentRecord(mail));
    contentOf_[ref] = content;
    return ref;
}

PfcRef PfcBuilder::addMail(PfcRef folder, const std::string& from, const std::string& to,
                           const std::string& subject, const std::string& body, std::uint8_t status) {
    PfcMail m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.status = status;
    m.blocks.push_back(PfcBlock::text(body));
    return addMail(folder, m);
}

// These entries keep offset 0 and cost four bytes each in the table, with no record behind them.
PfcBuilder& PfcBuilder::addFreeEntries(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) makeRoom(nextEntry());
    return *this;
}

std::uint32_t PfcBuilder::indexTableOffset() const {
    return kRecordsStart + static_cast<std::uint32_t>(records_.size());
}

// Bytes set to follow the table are not counted. Ten entries and a closing one end 12 + 44 = 56
// bytes behind the table's offset.
std::uint64_t PfcBuilder::tableEnd() const {
    const std::size_t closing = tableEnd_ == PfcTableEnd::ClosingEntry ? 1 : 0;
    return indexTableOffset() + kIndexBlockHeader + 4 * (entries_.size() + closing);
}

std::string PfcBuilder::build() const {
    const std::uint32_t table = indexTableOffset();
    // The limit applies to where the table starts, not to the length of the file.
    if (table >= (1u << 24)) throw std::length_error("the records run past what 24-bit offsets address");
    Bytes header;
    putBytes(header, pfc::kPfcMagic);
    putZeros(header, 16 - header.size());
    putReference(header, table);  // 16: P
    putZeros(header, kStampOffset - header.size());
    putFixedText(header, stamp_, kTextWidth);  // 4158: file stamp
    putZeros(header, kRecordsStart - header.size());

    // The index block: its 12-byte header, entry 0 (unused), entries 1 on, the closing entry.
    Bytes index;
    if (tableEnd_ == PfcTableEnd::StoredLength) {
        // The length counts the entry count and the entries; the count is entries 0 to last.
        putBytes(index, {"RS\x01\x00", 4});
        // Ten entries give 44: four bytes for the count and 40 for the entries.
        pfc::putU32(index, static_cast<std::uint32_t>(4 * (entries_.size() + 1)));
        pfc::putU32(index, static_cast<std::uint32_t>(entries_.size()));
    } else {
        // Zeros of the same size keep entry 0 at the same distance from the table's offset in the
        // other forms.
        putZeros(index, kIndexBlockHeader);
    }
    putReference(index, 0);
    for (std::size_t ref = 1; ref < entries_.size(); ++ref) putReference(index, entries_[ref]);
    if (tableEnd_ == PfcTableEnd::ClosingEntry) putReference(index, kClosingTarget);

    std::string out;
    out.reserve(header.size() + records_.size() + index.size() + afterTable_.size());
    out.append(header.begin(), header.end());
    out.append(records_.begin(), records_.end());
    out.append(index.begin(), index.end());
    out += afterTable_;
    return out;
}

void PfcBuilder::write(const std::filesystem::path& path) const { writeSampleFile(path, build()); }

}  // namespace qb::samples
