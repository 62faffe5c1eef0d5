/*
 * Checks how the header of a memo file is read: the stored path, the show header, the category
 * table and the field count, in that order. Each position depends on the lengths before it, so the
 * tests vary one part at a time and compare the offsets with those the builder reports. A stored
 * path that does not fit the user, or a header cut short, must raise PilotFormatError.
 */
#include <gtest/gtest.h>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/MemoPadBuilder.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;

// Names run from "Category 1" to the given count; a count of 0 leaves the table empty.
MemoPadBuilder withCategories(int count) {
    MemoPadBuilder b("PilotA");
    for (int k = 1; k <= count; ++k)
        b.addCategory("Category " + std::to_string(k), "Cat" + std::to_string(k));
    return b;
}

TEST(MemoFileLayout, HeaderPositionsAndCategoryNamesInTableOrder) {
    const auto built = withCategories(0)
                           .addCategory("InBox", "In")
                           .addCategory("Business", "Bus")
                           .addMemo("one")
                           .addMemo("two")
                           .buildWithOffsets();
    const MemoFileLayout layout = readMemoFileLayout(bytesOf(built.bytes), "PilotA");
    EXPECT_EQ(layout.pathEnd, built.pathEnd);
    // One length byte and the 11 characters of the builder's show header make 12.
    EXPECT_EQ(layout.showHeaderEnd, built.pathEnd + 12);
    // Two entries of 14 + n + m bytes: 14 + 5 + 2 and 14 + 8 + 3.
    EXPECT_EQ(layout.countOffset, layout.showHeaderEnd + 8 + 21 + 25 + 34);
    EXPECT_EQ(layout.countOffset, built.countOffset);
    // Two memos of 6 fields each.
    EXPECT_EQ(layout.fieldCount, 12u);
    EXPECT_EQ(layout.categoryNames, (std::vector<std::string>{"InBox", "Business"}));
    // The first text offset comes from the header alone and has to meet the builder's prefix of
    // memo "one".
    EXPECT_EQ(layout.firstTextOffset(), built.textPrefixOffsets.at(0));
}

TEST(MemoFileLayout, CategoryTablesOfNoneAndFifteenNames) {
    const MemoFileLayout none = readMemoFileLayout(bytesOf(withCategories(0).build()), "PilotA");
    EXPECT_TRUE(none.categoryNames.empty());
    // Without entries just the fixed parts remain, 8 bytes before the table's entries and 34 after
    // them.
    EXPECT_EQ(none.countOffset, none.showHeaderEnd + 8 + 34);

    const MemoFileLayout fifteen = readMemoFileLayout(bytesOf(withCategories(15).build()), "PilotA");
    ASSERT_EQ(fifteen.categoryNames.size(), 15u);
    EXPECT_EQ(fifteen.categoryNames.front(), "Category 1");
    EXPECT_EQ(fifteen.categoryNames.back(), "Category 15");
}

TEST(MemoFileLayout, ShowHeaderOfEitherFormIsSteppedOver) {
    // The lengths lie on both sides of the change from the short to the long prefix.
    for (const std::size_t length : {0u, 11u, 20u, 254u, 255u, 300u}) {
        SCOPED_TRACE(length);
        const auto built =
            MemoPadBuilder("PilotA").setShowHeader(std::string(length, 'h')).buildWithOffsets();
        const MemoFileLayout layout = readMemoFileLayout(bytesOf(built.bytes), "PilotA");
        // A header of 254 characters takes 1 + 254 = 255 bytes, one of 255 takes 3 + 255 = 258.
        // Reading the wrong form would shift everything behind it.
        EXPECT_EQ(layout.showHeaderEnd, built.pathEnd + (length < 255 ? 1 : 3) + length);
        EXPECT_EQ(layout.countOffset, built.countOffset);
    }
}

TEST(MemoFileLayout, FieldCountIsTheLowThreeBytes) {
    struct Case {
        std::uint32_t stored;
        std::uint32_t fieldCount;
    };
    // 77372 is 0x012E3C and needs the third byte: 65536 + 11836. A reader of two bytes would
    // return 11836.
    const Case cases[] = {
        {0x000002D0, 720},     // D0 02 00 00: 120 records
        {0x00008000, 0x8000},  // the middle byte counts like the others
        {0x0000FFFA, 65530},  {0x00012E3C, 77372},
        {0x7F0002D0, 720},  // the fourth byte is not part of the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file holds no records, so the layout reader must take the count as stored and not
        // compare it with what follows.
        const std::string file = MemoPadBuilder("PilotA").setFieldCount(c.stored).build();
        EXPECT_EQ(readMemoFileLayout(bytesOf(file), "PilotA").fieldCount, c.fieldCount);
    }
}

TEST(MemoFileLayout, StoredPathIsFoundWithoutRegardToCase) {
    const std::string file =
        MemoPadBuilder("x").setStoredPath("C:\\PILOT\\PILOTA\\MEMOPAD\\MEMOPAD.DAT").build();
    // The stored path is all capitals, so one call differs from it in part of the letters and the
    // next in all of them.
    EXPECT_NO_THROW(readMemoFileLayout(bytesOf(file), "PilotA"));
    EXPECT_NO_THROW(readMemoFileLayout(bytesOf(file), "pilota"));
}

// A Palm Desktop installed in a deep folder stores a long path: its end lies past byte 200,
// and the search reaches as far as the stored path's counted string does.
TEST(MemoFileLayout, LongStoredPathIsFoundToItsEnd) {
    // Fills the middle with d so that the whole path has the wanted length. The suffix has 27
    // characters and "C:\" has 3, so 254 needs 224 of them. A length below 30 would wrap round, as
    // the subtraction is unsigned.
    const auto deep = [](std::size_t length) {
        const std::string suffix = "\\PilotA\\memopad\\memopad.dat";
        return "C:\\" + std::string(length - 3 - suffix.size(), 'd') + suffix;
    };
    // The longest path of the short form, and one of 260 characters in the long form.
    for (const std::size_t length : {254u, 260u}) {
        SCOPED_TRACE(length);
        const std::string storedPath = deep(length);
        ASSERT_EQ(storedPath.size(), length);
        const auto built =
            MemoPadBuilder("PilotA").setStoredPath(storedPath).addCategory("InBox", "In").buildWithOffsets();
        const MemoFileLayout layout = readMemoFileLayout(bytesOf(built.bytes), "PilotA");
        // Makes sure the path really reaches past byte 200; otherwise the test would prove nothing
        // about the longer search.
        EXPECT_GT(layout.pathEnd, 200u);
        EXPECT_EQ(layout.pathEnd, built.pathEnd);
        // The table after the path is still read correctly, so the long prefix was stepped over in
        // full.
        EXPECT_EQ(layout.categoryNames, std::vector<std::string>{"InBox"});
    }
}

TEST(MemoFileLayout, FileOfAnotherUserOrWithThePathTooFarInIsUnusable) {
    struct Case {
        const char* what;
        std::string storedPath;
        std::string showHeader = "0 0 0 0 1 X";
    };
    // The second case does contain the wanted text, but in the show header behind 200 filler
    // characters, where it must not count. The third lacks the last letter, so a match on the
    // beginning is not enough.
    const Case cases[] = {
        {"copied from another user", "C:\\PILOT\\PilotB\\memopad\\memopad.dat"},
        {"the text only after the stored path, past byte 200", "C:\\PILOT",
         std::string(200, 'h') + "\\PilotA\\memopad\\memopad.dat"},
        {"path text cut short", "C:\\PILOT\\PilotA\\memopad\\memopad.da"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            MemoPadBuilder("PilotA").setStoredPath(c.storedPath).setShowHeader(c.showHeader).build();
        try {
            readMemoFileLayout(bytesOf(file), "PilotA", "/p/memopad.dat");
            // Reached when no exception came; without it an accepted file would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const PilotFormatError& e) {
            EXPECT_EQ(e.kind(), FileErrorKind::Io);
            // The whole message is compared, and it is the same for all three cases. It opens with
            // the name given as the third argument.
            EXPECT_EQ(std::string(e.what()),
                      "/p/memopad.dat: the stored path does not end with PilotA\\memopad\\memopad.dat within "
                      "the first 200 bytes at offset 0");
        }
    }
}

TEST(MemoFileLayout, EveryTruncationIsAnErrorOrTheWholeHeader) {
    // The 300 characters force the long prefix and three categories fill the table, so the cuts
    // below fall inside every part of the header.
    const auto built = withCategories(3).setShowHeader(std::string(300, 's')).addMemo("m").buildWithOffsets();
    const MemoFileLayout whole = readMemoFileLayout(bytesOf(built.bytes), "PilotA");
    for (std::size_t length = 0; length < built.bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // The view is shortened without copying; built.bytes stays alive for the whole loop.
        const auto data = bytesOf(std::string_view(built.bytes).substr(0, length));
        // The count uses three bytes, so the header is complete from countOffset + 3 on. From
        // there the result must equal that of the whole file, even when the cut falls inside the
        // memo; checking the records is not the layout reader's task.
        if (length >= whole.countOffset + 3) {
            EXPECT_EQ(readMemoFileLayout(data, "PilotA"), whole);
        } else {
            EXPECT_THROW(readMemoFileLayout(data, "PilotA"), PilotFormatError);
        }
    }
}

}  // namespace
}  // namespace qb::pilot
