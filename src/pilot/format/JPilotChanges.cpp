/*
 * Parses J-Pilot's change file into records and plans the writes that add, delete or move a memo,
 * without touching a file itself. The planning functions check a request against the parsed
 * records and return Pc3Write values, which applyPc3Writes carries out on bytes in memory. Changes
 * to database memos are appended; a desktop record has its type overwritten in place and, for a
 * move, a new copy appended. Planned offsets hold only for the file as it was parsed, so it must
 * be read again after one change is written and before the next is planned.
 */
#include "pilot/format/JPilotChanges.h"

#include <algorithm>
#include <stdexcept>

#include "pilot/format/BigEndian.h"
#include "pilot/format/PalmDatabase.h"
#include "pilot/format/PilotFormatError.h"

namespace qb::pilot {

namespace {

// The attribute bits carried from a database record into the change file; the others are dropped.
constexpr std::uint8_t kAttributeMask = kRecordSecret | kRecordCategoryMask;

// Records of these types carry the hand-held's id. The remaining types, DeletedDeletedPalm among
// them, count as desktop ids in checkFreshDesktopId and nextDesktopId.
bool isPalmType(std::uint32_t type) {
    return type == static_cast<std::uint32_t>(Pc3Type::PalmRecord) ||
           type == static_cast<std::uint32_t>(Pc3Type::ModifiedPalm) ||
           type == static_cast<std::uint32_t>(Pc3Type::DeletedPalm) ||
           type == static_cast<std::uint32_t>(Pc3Type::ReplacementPalm);
}

std::string recordLabel(std::size_t index, std::uint64_t offset) {
    return "record " + std::to_string(index + 1) + " (at " + std::to_string(offset) + ")";
}

void checkCategory(std::uint8_t category) {
    if (category > kRecordCategoryMask)
        throw std::invalid_argument("category " + std::to_string(category) + " is not one of the 16");
}

// Deleted desktop records still occupy their ids, so an id is not used twice within one file. An
// equal id on a record of the hand-held is no clash, as the two are numbered apart.
void checkFreshDesktopId(const Pc3File& file, std::uint32_t id) {
    if (id == 0) throw std::invalid_argument("a desktop record needs an id other than 0");
    for (const auto& r : file.records)
        if (!isPalmType(r.type) && r.uniqueId == id)
            throw std::invalid_argument("the desktop record at " + std::to_string(r.offset) +
                                        " already has the id " + std::to_string(id));
}

// The hand-held's record is already deleted or changed by a record J-Pilot has not carried yet:
// a second change would send it twice.
void checkUnchanged(const Pc3File& file, std::uint32_t uniqueId) {
    for (const auto& r : file.records)
        if ((r.is(Pc3Type::DeletedPalm) || r.is(Pc3Type::ModifiedPalm)) && r.uniqueId == uniqueId)
            throw std::invalid_argument("the record " + std::to_string(uniqueId) +
                                        " is already deleted or changed by the change at " +
                                        std::to_string(r.offset));
}

// The file's own record that the caller names, which must still be live.
const Pc3Record& desktopRecord(const Pc3File& file, const Pc3Record& record) {
    if (!record.is(Pc3Type::NewPc) && !record.is(Pc3Type::ReplacementPalm))
        throw std::invalid_argument("only a live desktop record can be deleted or moved in place");
    // Offset, type and id must all match, so a record kept from an earlier parse is refused once
    // it has been deleted: its type in the file is DeletedPc by then.
    const auto found = std::find_if(file.records.begin(), file.records.end(), [&](const Pc3Record& r) {
        return r.offset == record.offset && r.type == record.type && r.uniqueId == record.uniqueId;
    });
    if (found == file.records.end())
        throw std::invalid_argument("no record of that type and id lies at " + std::to_string(record.offset));
    return *found;
}

// Starts at the end of the last whole record and not at the end of the file. With whole records up
// to 150 in a file of 200 bytes, the write goes to 150 and the torn 50 bytes are cut off.
Pc3Write append(const Pc3File& file, std::string bytes) {
    return {Pc3Write::Kind::Append, file.goodLength, std::move(bytes)};
}

}  // namespace

std::optional<std::string_view> pc3TypeName(std::uint32_t type) {
    // There is no default, so an unknown number leaves the switch and yields nothing, which
    // readJPilotChanges reports as corruption.
    switch (static_cast<Pc3Type>(type)) {
        case Pc3Type::PalmRecord: return "PALM_REC";
        case Pc3Type::ModifiedPalm: return "MODIFIED_PALM_REC";
        case Pc3Type::DeletedPalm: return "DELETED_PALM_REC";
        case Pc3Type::NewPc: return "NEW_PC_REC";
        case Pc3Type::DeletedPc: return "DELETED_PC_REC";
        case Pc3Type::DeletedDeletedPalm: return "DELETED_DELETED_PALM_REC";
        case Pc3Type::ReplacementPalm: return "REPLACEMENT_PALM_REC";
    }
    return std::nullopt;
}

// Keeps two kinds of bad input apart. A record cut short by the end of the file stops the walk, is
// noted in torn and leaves the records before it usable; a field with an impossible value throws,
// wherever it stands.
Pc3File readJPilotChanges(ByteView data, const std::string& name) {
    Pc3File file;
    const PilotBytes in(data, name, ByteOrder::MostFirst);
    std::uint64_t at = 0;
    while (at < data.size()) {
        const std::string label = recordLabel(file.records.size(), at);
        const auto tear = [&](const std::string& what) {
            std::string text = label;
            text += ": ";
            text += what;
            text += " runs past the end of the file";
            file.torn = Pc3Torn{at, std::move(text)};
        };
        Pc3Record r;
        r.offset = at;
        const auto headerLength = bigEndianAt(data, at, 4);
        if (!headerLength) {
            tear("the header length");
            break;
        }
        r.headerLength = *headerLength;
        // Checked before the length is held against the file size, so a nonsense length is
        // reported as corrupt and not as a tear. The lower bound also keeps the walk moving
        // forward.
        if (r.headerLength < kPc3HeaderLength || r.headerLength > kPc3MaxHeaderLength)
            throw corruptAt(name, at,
                            label + ": the header length is " + std::to_string(r.headerLength) +
                                ", not between 21 and 255");
        if (r.headerLength > data.size() - at) {
            tear("the header of " + std::to_string(r.headerLength) + " bytes");
            break;
        }
        // The header lies whole in the file from here on.
        r.headerVersion = in.u32(at + 4, "header version");
        r.recordLength = in.u32(at + 8, "record length");
        r.uniqueId = in.u32(at + 12, "unique id");
        r.type = in.u32(at + kPc3TypeAt, "record type");
        r.attributes = in.u8(at + 20, "attributes");
        if (r.headerVersion != kPc3HeaderVersion)
            throw corruptAt(name, at + 4,
                            label + ": the header version is " + std::to_string(r.headerVersion) + ", not 2");
        if (r.recordLength > kPc3MaxRecordLength)
            throw corruptAt(
                name, at + 8,
                label + ": the record length " + std::to_string(r.recordLength) + " is above 65536");
        if (!pc3TypeName(r.type))
            throw corruptAt(
                name, at + kPc3TypeAt,
                label + ": the record type " + std::to_string(r.type) + " is not one of J-Pilot's");
        // The header is known to fit, so the subtraction cannot wrap. In a file of 100 bytes, a
        // record at 60 with a 21-byte header has 19 bytes left, and a length of 20 is a tear.
        if (r.recordLength > data.size() - at - r.headerLength) {
            tear("the record of " + std::to_string(r.recordLength) + " bytes");
            break;
        }
        // Skips the header by its stored length, so extra bytes in one longer than 21 do not end
        // up in the record.
        r.bytes.assign(reinterpret_cast<const char*>(data.data()) + at + r.headerLength, r.recordLength);
        at = r.end();
        file.records.push_back(std::move(r));
    }
    // 0 also when the very first record is torn, and an append then replaces the whole content.
    file.goodLength = file.records.empty() ? 0 : file.records.back().end();
    return file;
}

// The fields must go out in the order readJPilotChanges reads them: five 4-byte numbers with the
// type last, at 16, then the attribute byte at 20. A record of 10 bytes gives 31.
std::string encodePc3Record(Pc3Type type, std::uint32_t uniqueId, std::uint8_t attributes,
                            std::string_view recordBytes) {
    if (recordBytes.size() > kPc3MaxRecordLength)
        throw std::length_error("a record of J-Pilot's change file holds at most 65536 bytes");
    std::string out;
    out.reserve(kPc3HeaderLength + recordBytes.size());
    appendBigEndian(out, kPc3HeaderLength, 4);
    appendBigEndian(out, kPc3HeaderVersion, 4);
    appendBigEndian(out, static_cast<std::uint32_t>(recordBytes.size()), 4);
    appendBigEndian(out, uniqueId, 4);
    appendBigEndian(out, static_cast<std::uint32_t>(type), 4);
    out += static_cast<char>(attributes);
    out += recordBytes;
    return out;
}

// Writes are applied in order, each checked against the size the earlier ones left. An append
// first cuts the file at its offset: 31 bytes appended at 120 to a file of 150 leave 151. An
// overwrite keeps the size.
std::string applyPc3Writes(std::string file, const std::vector<Pc3Write>& writes) {
    for (const auto& w : writes) {
        if (w.offset > file.size()) throw std::out_of_range("a write past the end of the file");
        if (w.kind == Pc3Write::Kind::Append) {
            file.resize(static_cast<std::size_t>(w.offset));
            file += w.bytes;
        } else {
            if (w.bytes.size() > file.size() - w.offset) throw std::out_of_range("an overwrite past the end");
            file.replace(static_cast<std::size_t>(w.offset), w.bytes.size(), w.bytes);
        }
    }
    return file;
}

// Takes the larger of the last id handed out and the desktop ids in the file, so an id whose
// record is not in the file is not given again. With 7 handed out and desktop ids 3 and 9 present,
// the next is 10.
std::uint32_t nextDesktopId(const Pc3File& file, std::uint32_t lastHandedOut) {
    std::uint32_t last = lastHandedOut;
    for (const auto& r : file.records)
        if (!isPalmType(r.type)) last = std::max(last, r.uniqueId);
    // Adding 1 here would wrap to 0, which checkFreshDesktopId refuses.
    if (last == UINT32_MAX) throw std::overflow_error("J-Pilot's desktop record ids are used up");
    return last + 1;
}

Pc3Write addDesktopMemo(const Pc3File& file, std::string_view text, std::uint8_t category,
                        std::uint32_t uniqueId, bool secret) {
    checkCategory(category);
    checkFreshDesktopId(file, uniqueId);
    // checkCategory has limited the category to its own bits, so it cannot spill into the secret
    // flag.
    const auto attributes = static_cast<std::uint8_t>(category | (secret ? kRecordSecret : 0));
    return append(file, encodePc3Record(Pc3Type::NewPc, uniqueId, attributes, encodeMemoRecord(text)));
}

Pc3Write deleteDatabaseMemo(const Pc3File& file, std::uint32_t uniqueId, std::uint8_t attributes,
                            std::string_view recordBytes) {
    checkUnchanged(file, uniqueId);
    return append(file, encodePc3Record(Pc3Type::DeletedPalm, uniqueId,
                                        static_cast<std::uint8_t>(attributes & kAttributeMask), recordBytes));
}

// A move is a pair with the same id and bytes: ModifiedPalm with the old category, then
// ReplacementPalm with the new one. Both go into one append, so a plan cannot hold one without the
// other.
Pc3Write moveDatabaseMemo(const Pc3File& file, std::uint32_t uniqueId, std::uint8_t attributes,
                          std::string_view recordBytes, std::uint8_t category) {
    checkCategory(category);
    checkUnchanged(file, uniqueId);
    const auto old = static_cast<std::uint8_t>(attributes & kAttributeMask);
    const auto moved = static_cast<std::uint8_t>((attributes & kRecordSecret) | category);
    return append(file, encodePc3Record(Pc3Type::ModifiedPalm, uniqueId, old, recordBytes) +
                            encodePc3Record(Pc3Type::ReplacementPalm, uniqueId, moved, recordBytes));
}

std::vector<Pc3Write> deleteDesktopMemo(const Pc3File& file, const Pc3Record& record) {
    desktopRecord(file, record);
    // Only the four type bytes change, so the record keeps its length and the offsets of the
    // records after it stay valid.
    return {{Pc3Write::Kind::Overwrite, record.offset + kPc3TypeAt,
             bigEndian32(static_cast<std::uint32_t>(Pc3Type::DeletedPc))}};
}

// Marks the old record deleted and appends a copy in the new category. Moving the NewPc record 4
// to category 3 with newId 9 leaves 4 as DeletedPc and adds a NewPc record 9.
std::vector<Pc3Write> moveDesktopMemo(const Pc3File& file, const Pc3Record& record, std::uint8_t category,
                                      std::uint32_t newId) {
    checkCategory(category);
    const Pc3Record& own = desktopRecord(file, record);
    const bool replacement = own.is(Pc3Type::ReplacementPalm);
    // A replacement keeps the hand-held's id, so newId is neither checked nor used for it.
    if (!replacement) checkFreshDesktopId(file, newId);
    std::vector<Pc3Write> writes = deleteDesktopMemo(file, own);
    const auto attributes = static_cast<std::uint8_t>((own.attributes & kRecordSecret) | category);
    writes.push_back(
        append(file, encodePc3Record(replacement ? Pc3Type::ReplacementPalm : Pc3Type::NewPc,
                                     replacement ? own.uniqueId : newId, attributes, own.bytes)));
    return writes;
}

}  // namespace qb::pilot
