#pragma once
// A Palm database (.pdb) as J-Pilot keeps a copy of each database of the hand-held: the 78-byte
// header, the record list, the application info block with the 16 category names, and the
// records, every number stored most significant byte first. The memo databases are MemoDB
// (creator 'memo', the Memo Pad) and MemosDB-PMem (creator 'PMem', the later Memos); their
// records are the memo text ending in a NUL.
//
// The file comes from outside: every offset and length is checked against the bytes before it
// is used, and a database whose record list does not describe its bytes is refused whole.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

inline constexpr std::uint64_t kPdbHeaderSize = 78;
inline constexpr std::uint64_t kPdbRecordEntrySize = 8;
// Offsets inside the header.
inline constexpr std::uint64_t kPdbAppInfoOffsetAt = 52;
inline constexpr std::uint64_t kPdbRecordCountAt = 76;

// The header attribute of a resource database, whose entries are not records.
inline constexpr std::uint16_t kPdbResourceAttribute = 0x0001;

// The attribute byte of a record: four flags in the high nibble, the category in the low one.
inline constexpr std::uint8_t kRecordDeleted = 0x80;
inline constexpr std::uint8_t kRecordDirty = 0x40;
inline constexpr std::uint8_t kRecordBusy = 0x20;
inline constexpr std::uint8_t kRecordSecret = 0x10;
inline constexpr std::uint8_t kRecordCategoryMask = 0x0F;

// The standard category block that starts the application info of the built-in applications:
// a 16-bit mask of renamed categories, 16 names of 16 bytes (NUL-terminated), 16 category
// ids, the last id handed out and a pad byte. The memo applications add four reserved bytes,
// the sort order and a pad byte.
inline constexpr std::size_t kCategoryCount = 16;
inline constexpr std::size_t kCategoryNameSize = 16;
inline constexpr std::uint64_t kCategoryBlockSize =
    2 + kCategoryCount * kCategoryNameSize + kCategoryCount + 2;
inline constexpr std::uint64_t kMemoSortOrderAt = kCategoryBlockSize + 4;
inline constexpr std::uint64_t kMemoAppInfoSize = kMemoSortOrderAt + 2;

// Palm dates count seconds from 1 January 1904; this many lie before 1 January 1970.
inline constexpr std::uint32_t kPalmEpochBeforeUnix = 2082844800u;

inline constexpr std::string_view kMemoPadDatabase = "MemoDB";
inline constexpr std::string_view kMemosDatabase = "MemosDB-PMem";
inline constexpr std::string_view kMemoPadCreator = "memo";
inline constexpr std::string_view kMemosCreator = "PMem";
inline constexpr std::string_view kDataType = "DATA";

struct PalmDatabaseHeader {
    std::string name;  // up to the first NUL of its 32 bytes
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t creationDate = 0;  // seconds since 1904, as stored
    std::uint32_t modificationDate = 0;
    std::uint32_t backupDate = 0;
    std::uint32_t modificationNumber = 0;
    std::uint32_t appInfoOffset = 0;  // 0: no application info
    std::uint32_t sortInfoOffset = 0;
    std::string type;     // 4 bytes
    std::string creator;  // 4 bytes
    std::uint32_t uniqueIdSeed = 0;
    std::uint32_t nextRecordListId = 0;
    std::uint16_t recordCount = 0;

    bool operator==(const PalmDatabaseHeader&) const = default;
};

struct PalmCategories {
    std::uint16_t renamed = 0;
    std::array<std::string, kCategoryCount> names;  // each up to its first NUL; "" for an unused slot
    std::array<std::uint8_t, kCategoryCount> ids{};
    std::uint8_t lastUniqueId = 0;

    bool operator==(const PalmCategories&) const = default;
};

struct PalmRecord {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;  // up to the next record, the last one up to the end of the file
    std::uint8_t attributes = 0;
    std::uint32_t uniqueId = 0;  // 24 bits
    std::string bytes;

    std::uint8_t category() const { return attributes & kRecordCategoryMask; }
    bool deleted() const { return (attributes & kRecordDeleted) != 0; }
    bool secret() const { return (attributes & kRecordSecret) != 0; }
};

struct PalmDatabase {
    PalmDatabaseHeader header;
    std::optional<PalmCategories> categories;  // when the application info holds the block
    std::optional<std::uint8_t> sortOrder;     // when it holds the memo applications' fields too
    std::vector<PalmRecord> records;           // in record list order
};

// The database, or PilotFormatError naming the field and its offset when it is a resource
// database, or the header, the
// record list, the application info or a record does not lie where the file says, record
// offsets do not rise strictly (overlapping or out of order), or two records share a unique
// id. name only names the file in the error.
PalmDatabase readPalmDatabase(ByteView data, const std::string& name = "MemoDB.pdb");

// A memo database of either memo application: type 'DATA', creator 'memo' or 'PMem'.
bool isMemoDatabase(const PalmDatabaseHeader& header);

// The text of a memo record: its bytes up to the first NUL (all of them when there is none).
std::string_view memoRecordText(std::string_view recordBytes);
// The record of a memo: the text and its NUL.
std::string encodeMemoRecord(std::string_view text);

}  // namespace qb::pilot
