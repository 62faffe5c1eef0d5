/*
 * Gathers change records in memory and turns them into the bytes of a change file. The add methods
 * only append specs to a list, so the order of the calls is the order in the file. Encoding waits
 * until build or recordOffsets walks the list, and both use the same encode, which keeps the
 * offsets in step with the bytes.
 */
#include "samples/JPilotChangesBuilder.h"

#include "pilot/format/BigEndian.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/SampleFile.h"

namespace qb::samples {

namespace {

using pilot::Pc3Type;

Pc3RecordSpec spec(Pc3Type type, std::uint32_t id, std::uint8_t attributes, std::string bytes) {
    Pc3RecordSpec r;
    r.type = static_cast<std::uint32_t>(type);
    r.uniqueId = id;
    r.attributes = attributes;
    r.bytes = std::move(bytes);
    return r;
}

std::string encode(const Pc3RecordSpec& r) {
    std::string out;
    pilot::appendBigEndian(out, r.headerLength, 4);
    pilot::appendBigEndian(out, r.headerVersion, 4);
    // A length set by hand changes only this stored number: the bytes are still appended whole.
    pilot::appendBigEndian(out, r.recordLength.value_or(static_cast<std::uint32_t>(r.bytes.size())), 4);
    pilot::appendBigEndian(out, r.uniqueId, 4);
    pilot::appendBigEndian(out, r.type, 4);
    out += static_cast<char>(r.attributes);
    // Five 4-byte fields and the attribute byte make the 21 bytes always written. A headerLength
    // of 25 adds four zero bytes; one below 21 alters only the stored number.
    if (r.headerLength > pilot::kPc3HeaderLength) out.append(r.headerLength - pilot::kPc3HeaderLength, '\0');
    return out + r.bytes;
}

}  // namespace

JPilotChangesBuilder& JPilotChangesBuilder::addNewMemo(std::uint32_t id, const std::string& text,
                                                       std::uint8_t category, bool secret) {
    // The category keeps its low four bits, so 17 becomes 1 and cannot spill into the secret flag.
    return addRecord(spec(Pc3Type::NewPc, id,
                          static_cast<std::uint8_t>((category & 0x0F) | (secret ? pilot::kRecordSecret : 0)),
                          pilot::encodeMemoRecord(text)));
}

JPilotChangesBuilder& JPilotChangesBuilder::addDeletion(std::uint32_t id, const std::string& oldText,
                                                        std::uint8_t attributes) {
    return addRecord(spec(Pc3Type::DeletedPalm, id, attributes, pilot::encodeMemoRecord(oldText)));
}

JPilotChangesBuilder& JPilotChangesBuilder::addEdit(std::uint32_t id, const std::string& oldText,
                                                    std::uint8_t oldAttributes, const std::string& newText,
                                                    std::uint8_t newAttributes) {
    addRecord(spec(Pc3Type::ModifiedPalm, id, oldAttributes, pilot::encodeMemoRecord(oldText)));
    return addRecord(spec(Pc3Type::ReplacementPalm, id, newAttributes, pilot::encodeMemoRecord(newText)));
}

JPilotChangesBuilder& JPilotChangesBuilder::addRecord(Pc3RecordSpec record) {
    records_.push_back(std::move(record));
    return *this;
}

JPilotChangesBuilder& JPilotChangesBuilder::setTrailer(std::string bytes) {
    trailer_ = std::move(bytes);
    return *this;
}

std::vector<std::uint64_t> JPilotChangesBuilder::recordOffsets() const {
    std::vector<std::uint64_t> offsets;
    std::uint64_t at = 0;
    for (const auto& r : records_) {
        // Pushed before the size is added, so the first record is at 0. The trailer gets no
        // offset.
        offsets.push_back(at);
        at += encode(r).size();
    }
    return offsets;
}

std::string JPilotChangesBuilder::build() const {
    std::string out;
    for (const auto& r : records_) out += encode(r);
    return out + trailer_;
}

void JPilotChangesBuilder::write(const std::filesystem::path& path) const { writeSampleFile(path, build()); }

}  // namespace qb::samples
