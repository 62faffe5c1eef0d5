#pragma once
// Builds Palm databases (.pdb) of the memo applications as a sync leaves them in J-Pilot's
// directory: the header with dates, the backup flag and a modification number, the record
// list, the two zero bytes that Palm tools leave after it, the memo application info (renamed
// mask, 16 category names and ids, the sort order) and the records. Records get ids from a
// seed as the hand-held hands them out, unless one is given.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb::samples {

struct PalmDatabaseRecordSpec {
    std::string bytes;
    std::uint8_t attributes = 0;  // flags in the high nibble, category in the low one
    std::optional<std::uint32_t> uniqueId;
};

// Where build() put things, for tests that check a reader against the builder.
struct PalmDatabaseBuilt {
    std::string bytes;
    std::uint32_t appInfoOffset = 0;
    std::vector<std::uint32_t> recordOffsets;
    std::vector<std::uint32_t> uniqueIds;
};

class PalmDatabaseBuilder {
public:
    // "MemoDB", creator 'memo': the Memo Pad's. Categories Unfiled, Business, Personal.
    static PalmDatabaseBuilder memoPad();
    // "MemosDB-PMem", creator 'PMem': the later Memos application's.
    static PalmDatabaseBuilder memos();

    PalmDatabaseBuilder(std::string name, std::string type, std::string creator);

    // Category slot 0..15; the id is the slot's unless given (the desktop's own are 128 and up).
    PalmDatabaseBuilder& setCategory(std::size_t slot, std::string name, std::optional<std::uint8_t> id = {});
    PalmDatabaseBuilder& setRenamedCategories(std::uint16_t mask);
    PalmDatabaseBuilder& setSortOrder(std::uint8_t order);
    // Without application info: the header's offset is 0.
    PalmDatabaseBuilder& withoutAppInfo();
    PalmDatabaseBuilder& setModificationNumber(std::uint32_t value);
    // Seconds since 1904.
    PalmDatabaseBuilder& setDates(std::uint32_t created, std::uint32_t modified, std::uint32_t backedUp);

    // A memo: the text and its NUL, in the category, with the flags given (secret 0x10 ...).
    PalmDatabaseBuilder& addMemo(const std::string& text, std::uint8_t category = 0, std::uint8_t flags = 0);
    PalmDatabaseBuilder& addRecord(PalmDatabaseRecordSpec record);

    PalmDatabaseBuilt buildWithOffsets() const;
    std::string build() const { return buildWithOffsets().bytes; }
    void write(const std::filesystem::path& path) const;

private:
    std::string name_, type_, creator_;
    std::vector<std::pair<std::string, std::uint8_t>> categories_;  // 16 slots
    std::uint16_t renamed_ = 0;
    std::uint8_t sortOrder_ = 0;
    bool appInfo_ = true;
    std::uint32_t modificationNumber_ = 1;
    // 12 March 2005 10:00, 14 March 2005 18:30, and the backup at that sync.
    std::uint32_t created_ = 3193466400u, modified_ = 3193669800u, backedUp_ = 3193669800u;
    std::vector<PalmDatabaseRecordSpec> records_;
};

}  // namespace qb::samples
