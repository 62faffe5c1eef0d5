/*
 * Tests reading and writing J-Pilot's file of memo changes, its next-id file, and the join of the
 * changes with the Palm database. The reader turns bytes into a Pc3File: the whole records,
 * goodLength as the end of the last one, and torn if a partial record follows. Adding, deleting or
 * moving a memo starts from that Pc3File and returns writes, which applyPc3Writes puts into the
 * bytes for another read. The writes use offsets from the Pc3File, so it must describe the same
 * bytes they are applied to.
 */
#include <gtest/gtest.h>

#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/JPilotNextId.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/JPilotChangesBuilder.h"
#include "samples/PalmDatabaseBuilder.h"
#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

using samples::JPilotChangesBuilder;
using samples::Pc3RecordSpec;

// The specs hold a type as a raw number, so that a test can also write one outside the
// enumeration, such as 107.
constexpr std::uint32_t type(Pc3Type t) { return static_cast<std::uint32_t>(t); }

Pc3File read(const std::string& file) { return readJPilotChanges(bytesOf(file)); }

Pc3RecordSpec spec(std::uint32_t recordType, std::uint32_t id, std::string bytes) {
    Pc3RecordSpec r;
    r.type = recordType;
    r.uniqueId = id;
    r.bytes = std::move(bytes);
    return r;
}

// One line per record: "TYPE id category text".
std::vector<std::string> summary(const Pc3File& file) {
    std::vector<std::string> out;
    // category() leaves the flags out: attributes 0x13 appear as category 3.
    for (const auto& r : file.records)
        out.push_back(std::string(pc3TypeName(r.type).value()) + " " + std::to_string(r.uniqueId) + " " +
                      std::to_string(r.category()) + " " + std::string(memoRecordText(r.bytes)));
    return out;
}

// A new memo "Hi" in category 3 with J-Pilot's id 2, byte by byte.
TEST(JPilotChanges, NewDesktopMemoIsTheRecordJPilotWrites) {
    // Numbers are big-endian, and the header takes 5 * 4 + 1 = 21 bytes. The literal holds zero
    // bytes, so its length has to be passed: 21 + 3 = 24.
    const std::string expected(
        "\0\0\0\x15"  // header length 21
        "\0\0\0\x02"  // version 2
        "\0\0\0\x03"  // 3 bytes of record
        "\0\0\0\x02"  // id 2
        "\0\0\0\x67"  // NEW_PC_REC (103)
        "\x03"        // category 3
        "Hi\0",
        24);
    const Pc3Write w = addDesktopMemo(read(""), "Hi", 3, 2);
    EXPECT_EQ(w.kind, Pc3Write::Kind::Append);
    EXPECT_EQ(w.offset, 0u);
    EXPECT_EQ(w.bytes, expected);
    EXPECT_EQ(JPilotChangesBuilder().addNewMemo(2, "Hi", 3).build(), expected);
    // Byte 20 follows the five 4-byte numbers and holds the attributes: private flag 0x10 plus
    // category 3 gives 0x13.
    EXPECT_EQ(addDesktopMemo(read(""), "Hi", 3, 2, true).bytes[20], '\x13');
}

TEST(JPilotChanges, TableOfFiles) {
    struct Case {
        const char* name;
        JPilotChangesBuilder file;
        std::vector<std::string> records;
        bool torn;
    };
    // This header has nine bytes more than the known fields, so the reader must find the text by
    // the stored header length, not by a fixed 21.
    Pc3RecordSpec longHeader = spec(type(Pc3Type::NewPc), 9, encodeMemoRecord("padded"));
    longHeader.headerLength = 30;
    longHeader.attributes = 1;
    // The header of 21 bytes and the text of 9 with its closing zero make 31. Cuts at 3, 20 and 30
    // end inside the header length, one byte short of the header and one byte short of the record.
    const std::string whole = JPilotChangesBuilder().addNewMemo(7, "cut short", 1).build();
    // An edit gives two records under one id, the old text and then its replacement. The ids print
    // in decimal: 0xC80002 is 13107202.
    const Case cases[] = {
        {"empty", JPilotChangesBuilder(), {}, false},
        {"new memos",
         JPilotChangesBuilder().addNewMemo(2, "first", 3).addNewMemo(3, "second", 0, true),
         {"NEW_PC_REC 2 3 first", "NEW_PC_REC 3 0 second"},
         false},
        {"a memo of the hand-held deleted",
         JPilotChangesBuilder().addDeletion(0xC80001, "old", 0x13),
         {"DELETED_PALM_REC 13107201 3 old"},
         false},
        {"a memo of the hand-held modified",
         JPilotChangesBuilder().addEdit(0xC80002, "before", 4, "after", 5),
         {"MODIFIED_PALM_REC 13107202 4 before", "REPLACEMENT_PALM_REC 13107202 5 after"},
         false},
        {"records a sync has spent",
         JPilotChangesBuilder()
             .addRecord(spec(type(Pc3Type::DeletedPc), 4, encodeMemoRecord("sent")))
             .addRecord(spec(type(Pc3Type::DeletedDeletedPalm), 0xC80003, encodeMemoRecord("gone"))),
         {"DELETED_PC_REC 4 0 sent", "DELETED_DELETED_PALM_REC 13107203 0 gone"},
         false},
        {"a header longer than J-Pilot writes",
         JPilotChangesBuilder().addRecord(longHeader),
         {"NEW_PC_REC 9 1 padded"},
         false},
        {"torn in the header length",
         JPilotChangesBuilder().addNewMemo(2, "kept", 3).setTrailer(whole.substr(0, 3)),
         {"NEW_PC_REC 2 3 kept"},
         true},
        {"torn in the header",
         JPilotChangesBuilder().addNewMemo(2, "kept", 3).setTrailer(whole.substr(0, 20)),
         {"NEW_PC_REC 2 3 kept"},
         true},
        {"torn in the record",
         JPilotChangesBuilder().addNewMemo(2, "kept", 3).setTrailer(whole.substr(0, whole.size() - 1)),
         {"NEW_PC_REC 2 3 kept"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.file.build();
        const Pc3File file = read(bytes);
        EXPECT_EQ(summary(file), c.records);
        EXPECT_EQ(file.torn.has_value(), c.torn);
        const auto offsets = c.file.recordOffsets();
        for (std::size_t i = 0; i < file.records.size(); ++i) EXPECT_EQ(file.records[i].offset, offsets[i]);
        const std::uint64_t lastEnd = file.records.empty() ? 0 : file.records.back().end();
        EXPECT_EQ(file.goodLength, lastEnd);
        // In the torn cases the last whole record is "kept", 21 + 4 + 1 = 26 bytes long, and the
        // builder's offsets leave the trailer out. Without a tear goodLength is the size of the
        // file.
        EXPECT_EQ(file.goodLength, c.torn ? offsets.back() + 26 : bytes.size());
        if (c.torn) {
            EXPECT_EQ(file.torn->offset, file.goodLength);
        }
    }
    EXPECT_EQ(read(whole.substr(0, 20)).torn->what,
              "record 1 (at 0): the header of 21 bytes runs past the end of the file");
    EXPECT_EQ(read(whole.substr(0, 30)).torn->what,
              "record 1 (at 0): the record of 10 bytes runs past the end of the file");
}

// A header value out of range is not a tear: the reader throws and returns no records, not even
// the good one before it.
TEST(JPilotChanges, RecordsThatMakeNoSenseRefuseTheFile) {
    struct Case {
        const char* name;
        Pc3RecordSpec record;
        const char* text;
    };
    // Starts from a valid record and changes one field, so a case fails for that field alone.
    const auto with = [](auto change) {
        Pc3RecordSpec r = spec(type(Pc3Type::NewPc), 2, encodeMemoRecord("x"));
        change(r);
        return r;
    };
    // The good first record takes 21 + 2 = 23 bytes, so the faulty one starts at 23. A message
    // ends with the offset of the faulty field: 23 + 4 = 27 for the version, 23 + 8 = 31 for the
    // record length, 23 + 16 = 39 for the type. The lengths 20, 256 and 65537 lie just outside
    // their limits.
    const Case cases[] = {
        {"header too short", with([](Pc3RecordSpec& r) { r.headerLength = 20; }),
         "MemoDB.pc3: record 2 (at 23): the header length is 20, not between 21 and 255 at offset 23"},
        {"header too long", with([](Pc3RecordSpec& r) { r.headerLength = 256; }),
         "MemoDB.pc3: record 2 (at 23): the header length is 256, not between 21 and 255 at offset 23"},
        {"another version", with([](Pc3RecordSpec& r) { r.headerVersion = 1; }),
         "MemoDB.pc3: record 2 (at 23): the header version is 1, not 2 at offset 27"},
        {"record too long", with([](Pc3RecordSpec& r) { r.recordLength = 0x10001; }),
         "MemoDB.pc3: record 2 (at 23): the record length 65537 is above 65536 at offset 31"},
        {"unknown type", with([](Pc3RecordSpec& r) { r.type = 107; }),
         "MemoDB.pc3: record 2 (at 23): the record type 107 is not one of J-Pilot's at offset 39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = JPilotChangesBuilder().addNewMemo(2, "x", 0).addRecord(c.record).build();
        EXPECT_FILE_ERROR(read(file), FileErrorKind::Io, c.text);
    }
}

TEST(JPilotChanges, AppendsGoAfterTheWholeRecordsAndDropATornOne) {
    const std::string torn =
        JPilotChangesBuilder().addNewMemo(2, "kept", 3).setTrailer(std::string("\0\0\0\x15\0", 5)).build();
    const Pc3File file = read(torn);
    const Pc3Write w = addDesktopMemo(file, "new", 4, 3);
    // The file is 26 + 5 = 31 bytes long, but the write goes to 26. Behind the torn bytes, the new
    // record would be read as the rest of the torn one.
    EXPECT_EQ(w.offset, 26u);
    const Pc3File after = read(applyPc3Writes(torn, {w}));
    EXPECT_FALSE(after.torn);
    EXPECT_EQ(summary(after), (std::vector<std::string>{"NEW_PC_REC 2 3 kept", "NEW_PC_REC 3 4 new"}));
}

TEST(JPilotChanges, DatabaseMemosDeletedAndMovedAsJPilotRecordsThem) {
    const std::string before = JPilotChangesBuilder().addNewMemo(2, "desktop", 1).build();
    const Pc3File file = read(before);
    const std::string record = encodeMemoRecord("To: bob\nHello");
    // The dirty flag is the hand-held's; the private flag and category go with the copy.
    const Pc3Write deletion = deleteDatabaseMemo(file, 0xC80005, kRecordDirty | kRecordSecret | 4, record);
    EXPECT_EQ(deletion.offset, before.size());
    EXPECT_EQ(deletion.bytes, encodePc3Record(Pc3Type::DeletedPalm, 0xC80005, 0x14, record));

    // A move is a single write with both records, the old copy and the one in the new category.
    // The private flag 0x10 stays in both: 0x14 for category 4, 0x15 for category 5.
    const Pc3Write move = moveDatabaseMemo(file, 0xC80005, kRecordSecret | 4, record, 5);
    EXPECT_EQ(move.bytes, encodePc3Record(Pc3Type::ModifiedPalm, 0xC80005, 0x14, record) +
                              encodePc3Record(Pc3Type::ReplacementPalm, 0xC80005, 0x15, record));
    const Pc3File moved = read(applyPc3Writes(before, {move}));
    EXPECT_EQ(summary(moved), (std::vector<std::string>{"NEW_PC_REC 2 1 desktop",
                                                        "MODIFIED_PALM_REC 13107205 4 To: bob\nHello",
                                                        "REPLACEMENT_PALM_REC 13107205 5 To: bob\nHello"}));
    // Once changed, the hand-held's record is not changed again through the file.
    EXPECT_THROW(deleteDatabaseMemo(moved, 0xC80005, 4, record), std::invalid_argument);
    // An earlier deletion blocks a move just as an earlier move blocks a deletion. Below, 16 is
    // refused because categories run from 0 to 15.
    EXPECT_THROW(moveDatabaseMemo(read(applyPc3Writes(before, {deletion})), 0xC80005, 4, record, 5),
                 std::invalid_argument);
    EXPECT_THROW(moveDatabaseMemo(file, 0xC80005, 4, record, 16), std::invalid_argument);
}

TEST(JPilotChanges, DesktopMemosDeletedAndMovedInPlace) {
    const std::string before =
        JPilotChangesBuilder().addNewMemo(2, "first", 4).addEdit(0xC80006, "old", 4, "new", 0x14).build();
    const Pc3File file = read(before);
    const Pc3Record& desktop = file.records[0];
    const Pc3Record& replacement = file.records[2];

    const auto deletion = deleteDesktopMemo(file, desktop);
    ASSERT_EQ(deletion.size(), 1u);
    // The type is the fifth number of the header, at 4 * 4 = 16, and 0x168 stands for
    // DELETED_PC_REC. Only these four bytes change, so the id, category and text stay and later
    // records keep their offsets.
    EXPECT_EQ(deletion[0], (Pc3Write{Pc3Write::Kind::Overwrite, 16, std::string("\0\0\x01\x68", 4)}));
    const std::string deleted = applyPc3Writes(before, deletion);
    EXPECT_EQ(deleted.size(), before.size());
    EXPECT_EQ(summary(read(deleted))[0], "DELETED_PC_REC 2 4 first");

    // The new copy takes a fresh id; a replacement keeps the hand-held's id and its private flag.
    const auto moveNew = moveDesktopMemo(file, desktop, 5, 9);
    ASSERT_EQ(moveNew.size(), 2u);
    EXPECT_EQ(moveNew[0], deletion[0]);
    const auto moveReplacement = moveDesktopMemo(file, replacement, 5, 0);
    EXPECT_EQ(moveReplacement[0].offset, replacement.offset + 16);
    EXPECT_EQ(summary(read(applyPc3Writes(before, moveNew))),
              (std::vector<std::string>{"DELETED_PC_REC 2 4 first", "MODIFIED_PALM_REC 13107206 4 old",
                                        "REPLACEMENT_PALM_REC 13107206 4 new", "NEW_PC_REC 9 5 first"}));
    const Pc3File afterReplacement = read(applyPc3Writes(before, moveReplacement));
    EXPECT_EQ(summary(afterReplacement).back(), "REPLACEMENT_PALM_REC 13107206 5 new");
    EXPECT_TRUE(afterReplacement.records.back().secret());

    EXPECT_THROW(moveDesktopMemo(file, desktop, 5, 2), std::invalid_argument);  // its own id, still in use
    EXPECT_THROW(deleteDesktopMemo(file, file.records[1]), std::invalid_argument);  // a MODIFIED_PALM_REC
    EXPECT_THROW(deleteDesktopMemo(read(deleted), read(deleted).records[0]), std::invalid_argument);  // spent
    // A record is checked against the file at its offset. Offset 3 lies inside the first record,
    // so the copy is refused; otherwise the type would be written into the wrong bytes.
    Pc3Record elsewhere = desktop;
    elsewhere.offset = 3;
    EXPECT_THROW(deleteDesktopMemo(file, elsewhere), std::invalid_argument);
}

// The next id is one above the larger of the highest desktop id in the file and the number passed
// in: 8 against 3 gives 9, 8 against 20 gives 21. The spent record with id 8 counts too.
TEST(JPilotChanges, DesktopIdsComeAfterEveryIdInUse) {
    const Pc3File file = read(JPilotChangesBuilder()
                                  .addNewMemo(5, "a", 0)
                                  .addRecord(spec(type(Pc3Type::DeletedPc), 8, encodeMemoRecord("b")))
                                  .addDeletion(0xC80001, "c", 0)
                                  .build());
    // The hand-held's ids are another range: 0xC80001 does not count.
    EXPECT_EQ(nextDesktopId(file, 3), 9u);
    EXPECT_EQ(nextDesktopId(file, 20), 21u);
    EXPECT_EQ(nextDesktopId(read(""), 1), 2u);
    // Id 8 stays taken although its record is spent, and 0 is no valid id. 0xC80001 is accepted,
    // since only a record of the hand-held has it here.
    EXPECT_THROW(addDesktopMemo(file, "x", 0, 8), std::invalid_argument);
    EXPECT_THROW(addDesktopMemo(file, "x", 0, 0), std::invalid_argument);
    EXPECT_THROW(addDesktopMemo(file, "x", 16, 9), std::invalid_argument);
    EXPECT_NO_THROW(addDesktopMemo(file, "x", 15, 0xC80001));
}

// The text form starts with a version2 line; the other form is four bytes, lowest first, so 2A 00
// 00 00 is 42. No id comes back for another version, a missing number, a number above 32 bits, or
// two bytes that fit neither form.
TEST(JPilotChanges, NextIdFileInBothForms) {
    EXPECT_EQ(readJPilotNextId(bytesOf("version2\n41\n")), 41u);
    EXPECT_EQ(readJPilotNextId(bytesOf("version2\n9\n0\n")), 9u);  // a shorter id written over a longer one
    EXPECT_EQ(readJPilotNextId(bytesOf(std::string("\x2A\0\0\0", 4))), 42u);
    EXPECT_EQ(readJPilotNextId(bytesOf("version3\n41\n")), std::nullopt);
    EXPECT_EQ(readJPilotNextId(bytesOf("version2\n")), std::nullopt);
    EXPECT_EQ(readJPilotNextId(bytesOf("version2\n99999999999\n")), std::nullopt);
    EXPECT_EQ(readJPilotNextId(bytesOf("12")), std::nullopt);
    EXPECT_EQ(encodeJPilotNextId(42), "version2\n42\n");
}

TEST(JPilotMemos, DatabaseAndChangesJoinAsJPilotShowsThem) {
    const auto db = readPalmDatabase(bytesOf(samples::PalmDatabaseBuilder::memoPad()
                                                 .addMemo("kept", 4)
                                                 .addMemo("deleted on the desktop", 4)
                                                 .addMemo("edited on the desktop", 4)
                                                 .addMemo("archived on the hand-held", 4, kRecordDeleted)
                                                 .build()));
    const std::uint32_t deleted = db.records[1].uniqueId, edited = db.records[2].uniqueId;
    // By position, change 0 deletes a database memo, 1 and 2 are the old and new copy of the edit,
    // 3 is a new memo, 4 is spent and 5 has an id that the database lacks.
    const auto changes = read(JPilotChangesBuilder()
                                  .addDeletion(deleted, "deleted on the desktop", 4)
                                  .addEdit(edited, "edited on the desktop", 4, "edited, in SentMail", 5)
                                  .addNewMemo(2, "written on the desktop", 4)
                                  .addRecord(spec(type(Pc3Type::DeletedPc), 3, encodeMemoRecord("carried")))
                                  .addDeletion(0x00FFFFFF, "a memo of another database", 4)
                                  .build());
    const JPilotMemoList list = listJPilotMemos(db, changes);
    std::vector<std::string> shown;
    for (const auto& m : list.memos)
        shown.push_back((m.source == JPilotMemo::Source::Database ? "db " : "pc3 ") +
                        std::to_string(m.index) + " " + std::to_string(m.category()) + " " + m.text);
    // Database memos come first, then those of the changes, each with the index in its own source.
    // The edited memo therefore moves behind: its database record is hidden and change 2 takes its
    // place. The archived memo drops out through its own deleted flag.
    EXPECT_EQ(shown, (std::vector<std::string>{"db 0 4 kept", "pc3 2 5 edited, in SentMail",
                                               "pc3 3 4 written on the desktop"}));
    // A change whose id matches no database record is reported by its index, not silently dropped.
    EXPECT_EQ(list.unmatched, (std::vector<std::size_t>{5}));
}

}  // namespace
}  // namespace qb::pilot
