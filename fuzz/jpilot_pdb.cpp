// A Palm database as the J-Pilot side reads it: header, categories, records, memo texts. A
// database that is read has records that rise strictly, lie inside the data and cover it from
// the first record to the end, each holding exactly its bytes; a refused one says so through
// PilotFormatError and nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/PalmDatabase.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/PalmDatabaseBuilder.h"

using namespace qb;
using namespace qb::pilot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    PalmDatabase db;
    try {
        db = readPalmDatabase(bytes);
    } catch (const PilotFormatError&) {
        return 0;
    }
    QB_FUZZ_CHECK(size >= kPdbHeaderSize);
    QB_FUZZ_CHECK(db.records.size() == db.header.recordCount);
    QB_FUZZ_CHECK(db.header.name.size() <= 32 && db.header.type.size() == 4 && db.header.creator.size() == 4);
    const std::uint64_t listEnd = kPdbHeaderSize + kPdbRecordEntrySize * db.records.size();
    std::uint64_t covered = 0;
    for (std::size_t k = 0; k < db.records.size(); ++k) {
        const PalmRecord& r = db.records[k];
        QB_FUZZ_CHECK(r.offset >= listEnd && r.length > 0 && r.offset + std::uint64_t{r.length} <= size);
        QB_FUZZ_CHECK(k == 0 || r.offset == db.records[k - 1].offset + db.records[k - 1].length);
        QB_FUZZ_CHECK(r.bytes == std::string(reinterpret_cast<const char*>(data) + r.offset, r.length));
        QB_FUZZ_CHECK(r.uniqueId <= 0xFFFFFF && r.category() < kCategoryCount);
        QB_FUZZ_CHECK(memoRecordText(r.bytes).find('\0') == std::string_view::npos);
        covered += r.length;
    }
    if (!db.records.empty()) QB_FUZZ_CHECK(db.records.front().offset + covered == size);
    if (db.categories)
        for (const auto& name : db.categories->names) QB_FUZZ_CHECK(name.size() <= kCategoryNameSize);
    if (db.sortOrder) QB_FUZZ_CHECK(db.categories);
    // Alone, the database shows each record that is not flagged deleted.
    const JPilotMemoList list = listJPilotMemos(db, Pc3File{});
    std::size_t live = 0;
    for (const auto& r : db.records) live += r.deleted() ? 0 : 1;
    QB_FUZZ_CHECK(list.memos.size() == live && list.unmatched.empty());
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::PalmDatabaseBuilder;
    std::string chained = PalmDatabaseBuilder::memoPad().addMemo("x").build();
    chained[75] = 1;
    return {
        PalmDatabaseBuilder::memoPad().build(),
        PalmDatabaseBuilder::memoPad()
            .setCategory(3, "InBox")
            .setCategory(4, "OutBox")
            .setCategory(5, "SentMail", 128)
            .addMemo("To: bob@example.com\nLunch?", 4)
            .addMemo("Private", 2, 0x10)
            .addMemo("archived", 3, 0x80)
            .build(),
        PalmDatabaseBuilder::memos().setSortOrder(1).addMemo(std::string(300, 'm'), 1).build(),
        PalmDatabaseBuilder::memos().withoutAppInfo().addRecord({"no NUL", 0x41, 7}).build(),
        chained,
    };
}
