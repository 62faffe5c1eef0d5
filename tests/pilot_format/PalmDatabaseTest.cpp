/*
 * Checks reading and building of Palm database files, whose numbers are stored with the most
 * significant byte first. One test sends a built file through the reader and compares each part;
 * another compares the builder's bytes with a layout worked out by hand, so that a mistake shared
 * by builder and reader would still show. The damage test starts from one good file and changes a
 * field at a time, expecting an error that names the field and its offset. The remaining tests
 * cover databases without records or application info, and the text inside a memo record.
 */
#include <gtest/gtest.h>

#include "pilot/format/BigEndian.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/PalmDatabaseBuilder.h"
#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

using samples::PalmDatabaseBuilder;

// The renamed mask has one bit for each category number: 0x0038 is bits 3, 4 and 5, the three
// categories set here. SentMail gets the id 128 to differ from its index; the others keep their
// index as id.
PalmDatabaseBuilder inboxDatabase() {
    auto b = PalmDatabaseBuilder::memoPad();
    b.setCategory(3, "InBox")
        .setCategory(4, "OutBox")
        .setCategory(5, "SentMail", 128)
        .setRenamedCategories(0x0038);
    return b;
}

// Overwrites width bytes in place, so the file keeps its length and the other offsets stay valid.
// The offset must lie inside the file, as replace throws past its end.
void putBigEndian(std::string& file, std::uint64_t offset, std::uint32_t value, unsigned width) {
    std::string bytes;
    appendBigEndian(bytes, value, width);
    file.replace(offset, width, bytes);
}

TEST(PalmDatabase, ReadsBackWhatTheBuilderWrote) {
    // The four records differ on purpose: a plain one, a secret one, a long changed one, and a raw
    // one with no closing NUL, its attributes and unique id given directly.
    const auto built = inboxDatabase()
                           .setModificationNumber(17)
                           .setSortOrder(1)
                           .addMemo("Lunch\nat noon", 3)
                           .addMemo("Private note", 2, kRecordSecret)
                           .addMemo(std::string(4000, 'L'), 4, kRecordDirty)
                           .addRecord({"no NUL at all", 0x05, 0x00ABCDEF})
                           .buildWithOffsets();
    const PalmDatabase db = readPalmDatabase(bytesOf(built.bytes));

    EXPECT_EQ(db.header.name, "MemoDB");
    EXPECT_EQ(db.header.type, "DATA");
    EXPECT_EQ(db.header.creator, "memo");
    EXPECT_TRUE(isMemoDatabase(db.header));
    EXPECT_EQ(db.header.attributes, 0x0008);
    EXPECT_EQ(db.header.modificationNumber, 17u);
    EXPECT_EQ(db.header.creationDate, 3193466400u);
    EXPECT_EQ(db.header.appInfoOffset, built.appInfoOffset);
    EXPECT_EQ(db.header.recordCount, 4);

    // Needed before the dereferences below; a database may come without categories.
    ASSERT_TRUE(db.categories);
    EXPECT_EQ(db.categories->names[0], "Unfiled");
    EXPECT_EQ(db.categories->names[3], "InBox");
    EXPECT_EQ(db.categories->names[5], "SentMail");
    // A category slot that was never set reads as an empty name, not as an error.
    EXPECT_EQ(db.categories->names[6], "");
    EXPECT_EQ(db.categories->ids[5], 128);
    EXPECT_EQ(db.categories->ids[4], 4);
    EXPECT_EQ(db.categories->renamed, 0x0038);
    EXPECT_EQ(db.sortOrder, 1);

    // Stops on a wrong count, because the loop indexes four records without a further check.
    ASSERT_EQ(db.records.size(), 4u);
    const std::string texts[] = {"Lunch\nat noon", "Private note", std::string(4000, 'L'), "no NUL at all"};
    // The category shares the attribute byte with the flags. Records 2 and 3 carry a flag as well,
    // so a category() that let the flag through would not give 2 and 4.
    const std::uint8_t categories[] = {3, 2, 4, 5};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const PalmRecord& r = db.records[k];
        EXPECT_EQ(r.offset, built.recordOffsets[k]);
        EXPECT_EQ(r.uniqueId, built.uniqueIds[k]);
        EXPECT_EQ(r.category(), categories[k]);
        // The same text is expected whether a NUL ends the record or, as in the fourth, the record
        // ends without one.
        EXPECT_EQ(memoRecordText(r.bytes), texts[k]);
        EXPECT_EQ(r.length, r.bytes.size());
    }
    EXPECT_TRUE(db.records[1].secret());
    EXPECT_EQ(db.records[2].attributes, kRecordDirty | 4);
    // The raw bytes keep the closing NUL that memoRecordText drops: 13 characters and the NUL make
    // 14. The length is given because a plain literal would lose what follows its first NUL.
    EXPECT_EQ(db.records[0].bytes, std::string("Lunch\nat noon\0", 14));
    EXPECT_EQ(db.records[3].uniqueId, 0x00ABCDEFu);
}

// The bytes of a one-memo database, laid out by hand: what other Palm readers expect to find.
TEST(PalmDatabase, OneMemoDatabaseHasThePalmLayout) {
    // With one record the parts start at 0 (header), 78 (record entry), 86 (two bytes), 88
    // (application info) and 370 (the record), and the file ends at 373.
    const std::string file = PalmDatabaseBuilder::memoPad().addMemo("Hi", 1).build();
    // Header, one record entry, the two bytes after the list, 282 bytes of memo info, "Hi\0".
    ASSERT_EQ(file.size(), 78u + 8 + 2 + 282 + 3);
    EXPECT_EQ(file.substr(0, 7), std::string("MemoDB\0", 7));
    EXPECT_EQ(file.substr(60, 8), "DATAmemo");
    // The offset is stored in four bytes at 52; 0x58 is 88, that is 78 + 8 + 2.
    EXPECT_EQ(file.substr(52, 4), std::string("\0\0\0\x58", 4));  // application info at 88
    EXPECT_EQ(file.substr(76, 2), std::string("\0\x01", 2));      // one record
    // Record 1 at 370, category 1, id 0xC80001.
    EXPECT_EQ(file.substr(78, 8), std::string("\0\0\x01\x72\x01\xC8\0\x01", 8));
    EXPECT_EQ(file.substr(86, 2), std::string(2, '\0'));
    // The names begin two bytes into the application info, 88 + 2, and each takes 16 bytes, which
    // puts the second at 106.
    EXPECT_EQ(file.substr(90, 8), std::string("Unfiled\0", 8));
    EXPECT_EQ(file.substr(106, 9), std::string("Business\0", 9));
    EXPECT_EQ(file.substr(370), std::string("Hi\0", 3));
}

TEST(PalmDatabase, EmptyDatabasesAndOnesWithoutApplicationInfo) {
    // Without records the application info has no record behind it to mark its end, and the
    // categories must still be read.
    const PalmDatabase empty = readPalmDatabase(bytesOf(inboxDatabase().build()));
    EXPECT_TRUE(empty.records.empty());
    ASSERT_TRUE(empty.categories);
    EXPECT_EQ(empty.categories->names[4], "OutBox");

    const PalmDatabase bare =
        readPalmDatabase(bytesOf(PalmDatabaseBuilder::memos().withoutAppInfo().addMemo("x").build()));
    EXPECT_EQ(bare.header.creator, "PMem");
    EXPECT_EQ(bare.header.name, "MemosDB-PMem");
    EXPECT_TRUE(isMemoDatabase(bare.header));
    // Missing application info is no error: the categories and the sort order, which would be read
    // from it, are simply absent.
    EXPECT_FALSE(bare.categories);
    EXPECT_FALSE(bare.sortOrder);
    ASSERT_EQ(bare.records.size(), 1u);
    EXPECT_EQ(bare.records[0].bytes, std::string("x\0", 2));

    EXPECT_FALSE(isMemoDatabase(
        readPalmDatabase(bytesOf(PalmDatabaseBuilder("ToDoDB", "DATA", "todo").build())).header));
}

TEST(PalmDatabase, DamagedDatabasesAreRefusedWithTheFieldNamed) {
    // Two records: the first at 378 ("one\0"), the second at 382; 386 bytes in all.
    const std::string good = inboxDatabase().addMemo("one").addMemo("two").build();
    // Guards the fixed offsets used below. The list of two entries ends at 94, two bytes follow,
    // and 282 bytes of application info run from 96 to 378, where the first record starts.
    ASSERT_EQ(good.size(), 386u);
    struct Case {
        const char* name;
        // Changes the good file in place; resizing it is allowed too.
        std::function<void(std::string&)> damage;
        FileErrorKind kind;
        const char* text;
    };
    // The offset in a message is where the faulty field is stored, not where its value points:
    // record 2's entry is at 86, so its errors end in "at offset 86". Limits are tried at their
    // edge. Record 2 at 378 equals record 1 and is refused, so offsets must rise strictly; 386 is
    // the file's length and already past its end. Moving record 1 to 90 is reported against the
    // application info, since 96 now lies behind it. Unique ids sit five bytes into an entry, at
    // 83 and 91.
    const Case cases[] = {
        {"header cut short", [](std::string& f) { f.resize(77); }, FileErrorKind::PastEnd,
         "MemoDB.pdb: the database header of 78 bytes ends after 77 at offset 77"},
        {"record count past the end", [](std::string& f) { putBigEndian(f, 76, 60, 2); },
         FileErrorKind::PastEnd,
         "MemoDB.pdb: the record list of 60 entries runs past the end of the file at offset 76"},
        {"a resource database", [](std::string& f) { f[33] = 0x09; }, FileErrorKind::Io,
         "MemoDB.pdb: the attributes mark a resource database, not a database of records at offset 32"},
        {"a chained record list", [](std::string& f) { putBigEndian(f, 72, 5, 4); }, FileErrorKind::Io,
         "MemoDB.pdb: the next record list id is 5, where a file holds a single record list at offset 72"},
        {"records out of order", [](std::string& f) { putBigEndian(f, 86, 370, 4); }, FileErrorKind::Io,
         "MemoDB.pdb: record 2 at 370 does not follow record 1 at 378 (records overlap or are out of order) "
         "at offset 86"},
        {"records overlapping", [](std::string& f) { putBigEndian(f, 86, 378, 4); }, FileErrorKind::Io,
         "MemoDB.pdb: record 2 at 378 does not follow record 1 at 378 (records overlap or are out of order) "
         "at offset 86"},
        {"first record before the application info", [](std::string& f) { putBigEndian(f, 78, 90, 4); },
         FileErrorKind::Io, "MemoDB.pdb: the application info at 96 lies past the first record at offset 52"},
        {"record past the end", [](std::string& f) { putBigEndian(f, 86, 386, 4); }, FileErrorKind::PastEnd,
         "MemoDB.pdb: record 2 at 386 starts past the end of the file at offset 86"},
        {"application info inside the header", [](std::string& f) { putBigEndian(f, 52, 10, 4); },
         FileErrorKind::Io,
         "MemoDB.pdb: the application info at 10 lies inside the header or the record list at offset 52"},
        {"application info past the records", [](std::string& f) { putBigEndian(f, 52, 380, 4); },
         FileErrorKind::Io,
         "MemoDB.pdb: the application info at 380 lies past the first record at offset 52"},
        {"sort info before the application info", [](std::string& f) { putBigEndian(f, 56, 95, 4); },
         FileErrorKind::Io,
         "MemoDB.pdb: the sort info at 95 lies before the application info at 96 at offset 56"},
        {"two records of one id", [](std::string& f) { f.replace(91, 3, f.substr(83, 3)); },
         FileErrorKind::Io,
         "MemoDB.pdb: record 2 has the unique id 13107201 of an earlier record at offset 91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so no change reaches the next one.
        std::string file = good;
        c.damage(file);
        EXPECT_FILE_ERROR(readPalmDatabase(bytesOf(file)), c.kind, c.text);
    }
    // A record that starts inside the record list, with no application info to catch it first.
    std::string bare = PalmDatabaseBuilder::memoPad().withoutAppInfo().addMemo("one").build();
    // The list's single entry fills the bytes from 78 up to 86, so 80 points into the entry
    // itself.
    putBigEndian(bare, 78, 80, 4);
    EXPECT_FILE_ERROR(
        readPalmDatabase(bytesOf(bare), "MemosDB-PMem.pdb"), FileErrorKind::Io,
        "MemosDB-PMem.pdb: record 1 at 80 lies inside the header or the record list at offset 78");
}

// Reading stops at the first NUL and drops what follows, or takes the whole record when there is
// none. Encoding appends that NUL and so has to refuse a text with a NUL inside: "a\0b" would be
// read back as "a".
TEST(PalmDatabase, MemoRecordsEndAtTheirNul) {
    EXPECT_EQ(memoRecordText(std::string("abc\0junk", 8)), "abc");
    EXPECT_EQ(memoRecordText("no end"), "no end");
    EXPECT_EQ(memoRecordText(std::string(1, '\0')), "");
    EXPECT_EQ(encodeMemoRecord("Hi"), std::string("Hi\0", 3));
    EXPECT_THROW(encodeMemoRecord(std::string("a\0b", 3)), std::invalid_argument);
}

}  // namespace
}  // namespace qb::pilot
