#pragma once
// J-Pilot's change file (MemoDB.pc3, MemosDB-PMem.pc3): the changes made on the desktop that
// its next sync sends to the hand-held, records back to back from the start of the file. Each
// record is a header, then rec_len bytes of the record itself (for a memo: the text and a NUL):
//
//   header_len   4  21 as J-Pilot writes it; a reader steps over header_len bytes
//   version      4  2
//   rec_len      4  bytes of record after the header
//   unique_id    4  the hand-held's id of the record, or J-Pilot's own for a new one
//   type         4  what the record is (below)
//   attributes   1  category in the low nibble, 0x10 for a private record
//
// all numbers most significant byte first. J-Pilot appends to the file as the user works, and
// rewrites a record's type in place when the record is spent: by a sync that carried it, or by
// a later change on the desktop. After a sync it copies the records not spent into a new file
// and renames that over this one.
//
// Reading grades damage: a last record that runs past the end of the file (a write cut short)
// leaves the records before it good; a record that makes no sense refuses the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

inline constexpr std::uint32_t kPc3HeaderLength = 21;
inline constexpr std::uint32_t kPc3HeaderVersion = 2;
// J-Pilot reads a header into a buffer of 256 bytes and refuses a longer one.
inline constexpr std::uint32_t kPc3MaxHeaderLength = 255;
// Its sync stops on a longer record ("PC file corrupt?").
inline constexpr std::uint32_t kPc3MaxRecordLength = 0x10000;
// Offset of the type inside a header.
inline constexpr std::uint64_t kPc3TypeAt = 16;

// A type with this bit is spent: J-Pilot's next sync and its compaction pass over it.
inline constexpr std::uint32_t kPc3SpentBit = 0x100;

enum class Pc3Type : std::uint32_t {
    PalmRecord = 100,                  // a copy of a record of the database
    ModifiedPalm = 101,                // the database record of this id was changed: this is its old copy
    DeletedPalm = 102,                 // the database record of this id was deleted: this is its copy
    NewPc = 103,                       // a record made on the desktop
    DeletedPc = 0x100 | 104,           // a desktop record, deleted or carried (spent)
    DeletedDeletedPalm = 0x100 | 105,  // a deletion the sync carried out (spent)
    ReplacementPalm = 106,             // the new content of the database record of this id
};

// The type's name as J-Pilot's sources spell it ("NEW_PC_REC"), or nothing for another value.
std::optional<std::string_view> pc3TypeName(std::uint32_t type);

struct Pc3Record {
    std::uint64_t offset = 0;  // of the header
    std::uint32_t headerLength = 0;
    std::uint32_t headerVersion = 0;
    std::uint32_t recordLength = 0;
    std::uint32_t uniqueId = 0;
    std::uint32_t type = 0;
    std::uint8_t attributes = 0;
    std::string bytes;  // recordLength bytes

    std::uint8_t category() const { return attributes & 0x0F; }
    bool secret() const { return (attributes & 0x10) != 0; }
    bool spent() const { return (type & kPc3SpentBit) != 0; }
    bool is(Pc3Type t) const { return type == static_cast<std::uint32_t>(t); }
    std::uint64_t end() const { return offset + headerLength + recordLength; }
};

struct Pc3Torn {
    std::uint64_t offset = 0;  // of the record cut short
    std::string what;          // which part runs past the end, as the error would say it
};

struct Pc3File {
    std::vector<Pc3Record> records;  // the whole ones, in file order
    std::optional<Pc3Torn> torn;     // the last record, when it is cut short
    std::uint64_t goodLength = 0;    // bytes up to the end of the last whole record
};

// The records of the file. Throws PilotFormatError naming the record and field when a whole
// record's header is shorter than 21 bytes or longer than 255, its version is not 2, its record
// is longer than 64 KiB, or its type is none of J-Pilot's. name only names the file in errors.
Pc3File readJPilotChanges(ByteView data, const std::string& name = "MemoDB.pc3");

// One record as J-Pilot writes it: the 21-byte version 2 header, then the bytes.
// Throws std::length_error for a record longer than 64 KiB.
std::string encodePc3Record(Pc3Type type, std::uint32_t uniqueId, std::uint8_t attributes,
                            std::string_view recordBytes);

// One write that a change of the file consists of: bytes at offset. An append is written at
// the end of the whole records (goodLength), and the file ends after it: a torn record behind
// it is gone. The writes of one change are made in order, each durable before the next.
struct Pc3Write {
    enum class Kind { Append, Overwrite };
    Kind kind = Kind::Append;
    std::uint64_t offset = 0;
    std::string bytes;

    bool operator==(const Pc3Write&) const = default;
};

// The file after the writes, as a reader of the bytes sees it.
std::string applyPc3Writes(std::string file, const std::vector<Pc3Write>& writes);

// The id J-Pilot gives its next desktop record: one more than the larger of the last id its
// next_id file handed out and every id of the file's desktop records (those not of the
// hand-held's types), so that no two desktop records share one.
std::uint32_t nextDesktopId(const Pc3File& file, std::uint32_t lastHandedOut);

// A new desktop memo, as J-Pilot adds one: a NEW_PC_REC with the category (and 0x10 when
// private) and the memo record. The caller gives the id (nextDesktopId). Throws
// std::invalid_argument for a category above 15 or an id the file's desktop records use.
Pc3Write addDesktopMemo(const Pc3File& file, std::string_view text, std::uint8_t category,
                        std::uint32_t uniqueId, bool secret = false);

// A record of the database deleted, or moved to another category, as J-Pilot records it: the
// deletion appends a DELETED_PALM_REC carrying the record as it is (J-Pilot's sync deletes on
// the hand-held only a record that still matches it); the move appends a MODIFIED_PALM_REC
// with the old copy and a REPLACEMENT_PALM_REC of the same id with the new category, in one
// write. attributes and bytes are the database record's.
Pc3Write deleteDatabaseMemo(const Pc3File& file, std::uint32_t uniqueId, std::uint8_t attributes,
                            std::string_view recordBytes);
Pc3Write moveDatabaseMemo(const Pc3File& file, std::uint32_t uniqueId, std::uint8_t attributes,
                          std::string_view recordBytes, std::uint8_t category);

// A record of this file (NEW_PC_REC or REPLACEMENT_PALM_REC, not spent) deleted, or moved:
// J-Pilot rewrites its type to DELETED_PC_REC in place; a move then appends the record again
// with the new category, a REPLACEMENT_PALM_REC keeping its id, a NEW_PC_REC taking newId.
// The rewrite comes first: cut between the two, the memo is gone rather than in both
// categories. Throws std::invalid_argument for a record of another kind.
std::vector<Pc3Write> deleteDesktopMemo(const Pc3File& file, const Pc3Record& record);
std::vector<Pc3Write> moveDesktopMemo(const Pc3File& file, const Pc3Record& record, std::uint8_t category,
                                      std::uint32_t newId);

}  // namespace qb::pilot
