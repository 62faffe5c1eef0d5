// Changes written to J-Pilot's change file, read back. A change the functions refuse throws
// std::invalid_argument exactly when its documented condition holds. A change they make leaves
// a file that reads whole (a torn record behind the old ones is gone): the old records as they
// were, except a desktop record deleted or moved, whose type is now DELETED_PC_REC, and after
// them the new records the change stands for.
//
// Framing: an operation byte (add a desktop memo, delete or move a database memo, delete or
// move a desktop memo), a category byte, an attribute byte, an id word, a record-index byte, the
// text (a length byte); then the file.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "pilot/format/JPilotChanges.h"
#include "pilot/format/PalmDatabase.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/JPilotChangesBuilder.h"

using namespace qb;
using namespace qb::pilot;

namespace {

// What one appended record must read back as. The last loop of the target compares these four
// fields exactly, so bytes includes a closing NUL where the change writes one.
struct Expected {
    std::uint32_t type;
    std::uint32_t id;
    std::uint8_t attributes;
    std::string bytes;
};

// Takes the raw number, as Pc3Record::type holds it. A record of one of these types does not use
// up a desktop id, even when its uniqueId is the same number.
bool isPalm(std::uint32_t type) { return type == 100 || type == 101 || type == 102 || type == 106; }

// Id 0 counts as taken, so an input that ends before its id word must have its new memo refused.
bool desktopIdInUse(const Pc3File& file, std::uint32_t id) {
    return id == 0 || std::any_of(file.records.begin(), file.records.end(),
                                  [&](const Pc3Record& r) { return !isPalm(r.type) && r.uniqueId == id; });
}

// A database memo with a deletion or modification already in the file cannot be changed again;
// operations 1 and 2 must then be refused.
bool palmRecordChanged(const Pc3File& file, std::uint32_t id) {
    return std::any_of(file.records.begin(), file.records.end(), [&](const Pc3Record& r) {
        return (r.is(Pc3Type::DeletedPalm) || r.is(Pc3Type::ModifiedPalm)) && r.uniqueId == id;
    });
}

std::uint32_t typeOf(Pc3Type t) { return static_cast<std::uint32_t>(t); }

}  // namespace

// Works out by itself whether the change had to be refused and which records it must add, then
// compares that with what the functions did and with the file read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    const int op = in.byte() % 5;
    const std::uint8_t category = in.byte();
    const std::uint8_t attributes = in.byte();
    // Database memos get 0xC8 above the word: word 1 becomes 0xC80001, an id like those in the
    // seeds. Desktop ids stay the plain word.
    const std::uint32_t id = in.word() | 0x10000u * (op == 1 || op == 2 ? 0xC8u : 0u);
    const std::uint8_t index = in.byte();
    const std::string text = in.shortText();
    const std::string original = in.rest();

    Pc3File file;
    try {
        file = readJPilotChanges(bytesOf(original));
    } catch (const PilotFormatError&) {
        return 0;
    }
    // Points into file.records, so the vector must not change while target is in use. The index
    // wraps: with 4 records, index 5 picks record 1. The test for empty also keeps the modulo from
    // dividing by zero.
    const Pc3Record* target = file.records.empty() ? nullptr : &file.records[index % file.records.size()];
    if (op >= 3 && !target) return 0;

    // The low five bits survive: 0x54 becomes 0x14.
    const std::uint8_t kept = attributes & 0x1F;
    // Bit 0x10 stays and the category replaces the low four bits: attributes 0x14 moved to
    // category 5 give 0x15.
    const std::uint8_t moved = static_cast<std::uint8_t>((attributes & 0x10) | (category & 0x0F));
    bool refused = false;
    std::vector<Pc3Write> writes;
    // Filled only after the call has returned, in the order the records must stand in the file.
    std::vector<Expected> added;
    // Offset of the record whose type must change in place; empty for operations 0 to 2, so it
    // then matches no record below.
    std::optional<std::uint64_t> spentAt;
    try {
        switch (op) {
            case 0:
                writes.push_back(addDesktopMemo(file, text, category, id, (attributes & 1) != 0));
                added.push_back({typeOf(Pc3Type::NewPc), id,
                                 static_cast<std::uint8_t>(category | ((attributes & 1) ? 0x10 : 0)),
                                 text + '\0'});
                break;
            case 1:
                writes.push_back(deleteDatabaseMemo(file, id, attributes, text));
                added.push_back({typeOf(Pc3Type::DeletedPalm), id, kept, text});
                break;
            case 2:
                // One write stands for two records with the same id: the memo as it was, then the
                // memo in its new category.
                writes.push_back(moveDatabaseMemo(file, id, attributes, text, category));
                added.push_back({typeOf(Pc3Type::ModifiedPalm), id, kept, text});
                added.push_back({typeOf(Pc3Type::ReplacementPalm), id, moved, text});
                break;
            case 3:
                writes = deleteDesktopMemo(file, *target);
                spentAt = target->offset;
                break;
            default: {
                writes = moveDesktopMemo(file, *target, category, id);
                spentAt = target->offset;
                // A replacement keeps the id of the database memo it stands for; a new desktop
                // memo takes the id from the input.
                const bool replacement = target->is(Pc3Type::ReplacementPalm);
                added.push_back({target->type, replacement ? target->uniqueId : id,
                                 static_cast<std::uint8_t>((target->attributes & 0x10) | category),
                                 target->bytes});
            }
        }
    } catch (const std::invalid_argument&) {
        // Only this exception counts as a refusal. Another type is not caught here and ends the
        // run.
        refused = true;
    }
    const bool desktopTarget = target && (target->is(Pc3Type::NewPc) || target->is(Pc3Type::ReplacementPalm));
    // Derived from the input and the old records alone, so a missing refusal fails the check just
    // as a needless one does.
    bool shouldRefuse = false;
    switch (op) {
        case 0:
            shouldRefuse = category > 15 || desktopIdInUse(file, id) || text.find('\0') != std::string::npos;
            break;
        case 1: shouldRefuse = palmRecordChanged(file, id); break;
        case 2: shouldRefuse = category > 15 || palmRecordChanged(file, id); break;
        case 3: shouldRefuse = !desktopTarget; break;
        default:
            // The id matters only for a NewPc record, because a moved replacement does not take
            // it.
            shouldRefuse =
                category > 15 || !desktopTarget || (target->is(Pc3Type::NewPc) && desktopIdInUse(file, id));
    }
    QB_FUZZ_CHECK(refused == shouldRefuse);
    if (refused) return 0;

    const std::string after = applyPc3Writes(original, writes);
    const Pc3File back = readJPilotChanges(bytesOf(after));
    // An append ends the file; a deletion in place leaves its end as it was.
    if (added.empty()) {
        // With nothing appended, a torn record at the end must still be there.
        QB_FUZZ_CHECK(after.size() == original.size() && back.torn.has_value() == file.torn.has_value());
    } else {
        QB_FUZZ_CHECK(!back.torn && back.goodLength == after.size());
    }
    QB_FUZZ_CHECK(back.records.size() == file.records.size() + added.size());
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const Pc3Record &was = file.records[i], &now = back.records[i];
        // The spent record is told by its offset, which no change may shift.
        const std::uint32_t type = spentAt == was.offset ? typeOf(Pc3Type::DeletedPc) : was.type;
        QB_FUZZ_CHECK(now.offset == was.offset && now.type == type && now.uniqueId == was.uniqueId &&
                      now.attributes == was.attributes && now.bytes == was.bytes &&
                      now.headerLength == was.headerLength);
    }
    // New records must have the standard header length, while old ones keep whatever length they
    // had.
    for (std::size_t i = 0; i < added.size(); ++i) {
        const Pc3Record& now = back.records[file.records.size() + i];
        QB_FUZZ_CHECK(now.type == added[i].type && now.uniqueId == added[i].id &&
                      now.attributes == added[i].attributes && now.bytes == added[i].bytes &&
                      now.headerLength == kPc3HeaderLength);
    }
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::JPilotChangesBuilder;
    const std::string file = JPilotChangesBuilder()
                                 .addNewMemo(2, "To: bob\nLunch?", 4)
                                 .addEdit(0xC80002, "two", 4, "two, moved", 0x15)
                                 .addDeletion(0xC80003, "three", 4)
                                 .build();
    // The file's own first 30 bytes, repeated behind it, serve as the record cut short.
    const std::string torn = file + file.substr(0, 30);
    std::vector<std::string> seeds;
    // The order of these calls must match the reads at the top of the target. The id is cut to 16
    // bits, so database ids are given without their 0xC8.
    const auto frame = [&](int op, int category, int attributes, int id, int index, const char* text,
                           const std::string& pc3) {
        fuzz::FrameWriter w;
        w.byte(static_cast<std::uint8_t>(op))
            .byte(static_cast<std::uint8_t>(category))
            .byte(static_cast<std::uint8_t>(attributes))
            .word(static_cast<std::uint16_t>(id))
            .byte(static_cast<std::uint8_t>(index))
            .shortText(text);
        seeds.push_back(w.with(pc3));
    };
    frame(0, 3, 0, 3, 0, "Incoming letter", file);
    frame(0, 3, 1, 2, 0, "id in use", file);
    frame(0, 3, 0, 5, 0, "after a torn record", torn);
    frame(1, 0, 0x54, 1, 0, "one", file);
    // Refused: 0xC80003 already has its deletion in the file.
    frame(1, 0, 0x54, 3, 0, "already deleted", file);
    frame(2, 5, 0x14, 4, 0, "four", file);
    frame(3, 0, 0, 0, 0, "", file);
    frame(3, 0, 0, 0, 1, "", file);
    frame(4, 5, 0, 9, 0, "", file);
    frame(4, 5, 0, 0, 2, "", torn);
    // Category 16 is the first one past the limit of 15, so this move is refused.
    frame(4, 16, 0, 9, 0, "", file);
    return seeds;
}
