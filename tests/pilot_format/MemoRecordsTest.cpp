/*
 * Checks how memo records are walked and encoded, and the two small helpers for memo keys and
 * titles. The record tests build a file in memory with MemoPadBuilder, sometimes append encoded
 * records or junk, and pass it through recordsOf, which finds the first text with the layout
 * reader and walks from there. What comes back are offsets and lengths into the same bytes, so the
 * tests look up the texts in the file string they built.
 */
#include <gtest/gtest.h>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/MemoTitle.h"
#include "pilot/format/NewMemoRecord.h"
#include "samples/MemoPadBuilder.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;

// Hands the walk a start offset but not the field count, so the number of records found depends on
// the bytes alone.
std::vector<MemoRecordRef> recordsOf(const std::string& file) {
    return readMemoRecords(bytesOf(file), readMemoFileLayout(bytesOf(file), "PilotA").firstTextOffset());
}

TEST(MemoRecords, WalkVisitsEveryRecordWithItsStatusAndCategory) {
    const auto built = MemoPadBuilder("PilotA")
                           .addCategory("InBox", "In")
                           .addCategory("OutBox", "Out")
                           .addMemo("deleted first", 1, kStatusDeleted)
                           .addMemo("added", 2, kStatusAdded)
                           .addMemo(std::string(4100, 'L'), 0, kStatusChanged)
                           .addMemo(std::string(254, 's'), 2, 0x84)  // deleted and archived
                           .addMemo("", 1, kStatusAdded)
                           .buildWithOffsets();
    const auto records = recordsOf(built.bytes);
    ASSERT_EQ(records.size(), 5u);
    // Statuses 4 and 0x84, at positions 0 and 3, have the delete bit set; those are the two that
    // live() must deny. They are still returned by the walk, so a record keeps its position when
    // it is deleted.
    const std::uint8_t statuses[] = {4, 1, 2, 0x84, 1};
    const std::uint8_t categories[] = {1, 2, 0, 2, 1};
    const std::uint32_t lengths[] = {13, 5, 4100, 254, 0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].prefixOffset, built.textPrefixOffsets[i]);
        EXPECT_EQ(records[i].status, statuses[i]);
        EXPECT_EQ(records[i].category, categories[i]);
        EXPECT_EQ(records[i].text.length, lengths[i]);
        EXPECT_EQ(records[i].live(), i != 0 && i != 3);
    }
}

// The status is a set of bits: 1 added, 2 changed, 4 deleted, 8 pending, 0x80 archived. Only
// the delete bit ends a memo.
TEST(MemoRecords, OnlyTheDeleteBitEndsAMemo) {
    struct Case {
        std::uint8_t status;
        bool live;
    };
    // 0x84 and 0x0C join the delete bit with another one: a comparison with 4 instead of a test of
    // the bit would take both for live.
    const Case cases[] = {{0x01, true}, {0x02, true}, {0x04, false}, {0x84, false},
                          {0x80, true}, {0x08, true}, {0x0C, false}, {0x00, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        EXPECT_EQ(isLiveStatus(c.status), c.live);
    }
}

TEST(MemoRecords, WalkEndsAtTheLastWholeRecord) {
    // Whatever the last text's length, nothing is found past the last record; a record cut
    // short by the end of the file, or junk behind the last one, is no memo.
    for (const std::size_t last : {0u, 1u, 254u, 255u, 300u}) {
        SCOPED_TRACE(last);
        // The lengths 254 and 255 lie on either side of the point where a single length byte stops
        // being enough, since 0xFF opens the long form.
        const std::string file =
            MemoPadBuilder("PilotA").addMemo("a").addMemo(std::string(last, 'z')).build();
        EXPECT_EQ(recordsOf(file).size(), 2u);
        // A single missing byte at the end is enough to drop the last record, while the one before
        // it is still found.
        EXPECT_EQ(recordsOf(file.substr(0, file.size() - 1)).size(), 1u);
        EXPECT_EQ(recordsOf(file + std::string("\x05junk", 5)).size(), 2u);
        // Sixty bytes would have room for a short record, as the one for "Hi" takes 51, so room
        // alone does not turn junk into a memo.
        EXPECT_EQ(recordsOf(file + std::string(60, '\xFF')).size(), 2u);
    }
    EXPECT_TRUE(recordsOf(MemoPadBuilder("PilotA").build()).empty());
}

TEST(MemoRecords, NewRecordOfHiInCategoryOneIs51Bytes) {
    // 32 bytes before the text, 3 for the length byte and "Hi", and 16 after it. The size is
    // passed explicitly because the literal contains zero bytes, at the first of which the string
    // would otherwise end.
    const std::string expected(
        "\x01\0\0\0\0\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\0\0\xFF\xFF\xFF\x7F\x05\0\0\0\0\0\0\0"
        "\x02Hi"
        "\x06\0\0\0\0\0\0\0\x01\0\0\0\x01\0\0\0",
        51);
    EXPECT_EQ(encodeNewMemoRecord("Hi", 1), expected);
}

TEST(MemoRecords, NewRecordsAreReadBackAsLiveMemos) {
    const std::string text4100(4100, 'q');
    // The encoded records are simply put behind the built file, and its field count is not raised
    // for them.
    const std::string file = MemoPadBuilder("PilotA").addMemo("old").build() +
                             encodeNewMemoRecord(text4100, 3) + encodeNewMemoRecord("Hi", 15);
    const auto records = recordsOf(file);
    ASSERT_EQ(records.size(), 3u);
    // 0xFF announces a two-byte length, low byte first: 04 10 is 0x1004, or 4,100.
    EXPECT_EQ(file.substr(records[1].prefixOffset, 3), "\xFF\x04\x10");
    EXPECT_EQ(records[1].text.length, 4100u);
    EXPECT_EQ(records[1].status, kStatusAdded);
    EXPECT_EQ(records[1].category, 3);
    EXPECT_EQ(file.substr(records[2].text.textStart, 2), "Hi");
    EXPECT_EQ(records[2].category, 15);
    // 65,535 characters are refused with an exception and not cut down to fit.
    EXPECT_THROW(encodeNewMemoRecord(std::string(65535, 'x'), 0), std::length_error);
}

TEST(MemoKey, FormatAndParse) {
    // The index counts from 0 and the number in the key from 1, so 1256 becomes 1257. The category
    // is padded to two digits.
    EXPECT_EQ(formatMemoKey(3, 1256), "03-1257");
    EXPECT_EQ(formatMemoKey(15, 0), "15-1");
    struct Case {
        const char* key;
        std::optional<MemoKey> parsed;
    };
    // "03-0" is refused because numbers start at 1, and "03-12x" because nothing may follow the
    // digits.
    const Case cases[] = {
        {"03-1257", MemoKey{3, 1256}}, {"00-99", MemoKey{0, 98}},
        {"15-1", MemoKey{15, 0}},      {"", std::nullopt},
        {"03", std::nullopt},          {"03-", std::nullopt},
        {"03-0", std::nullopt},        {"x3-12", std::nullopt},
        {"03-12x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(parseMemoKey(c.key), c.parsed);
    }
}

TEST(MemoTitle, FirstLineWithinThirtyCharacters) {
    struct Case {
        std::string text;
        std::string title;
    };
    // Carriage return, line feed and byte 6 each end the title, as does the limit of 30
    // characters, whichever comes first. The literal with \x06 is split because c and d are hex
    // digits and would be read as part of the escape.
    const Case cases[] = {
        {"Meeting notes\r\nsecond line", "Meeting notes"},
        {std::string(40, 'a'), std::string(30, 'a')},
        {"Hi", "Hi"},
        {"", ""},
        {"line\nnext", "line"},
        {std::string("ab\x06"
                     "cd",
                     5),
         "ab"},
        {std::string(30, 'b') + "\r\n", std::string(30, 'b')},
        {std::string(29, 'c') + "\rX", std::string(29, 'c')},
        {"\r\nstarts with a break", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(memoTitle(c.text), c.title);
    }
}

}  // namespace
}  // namespace qb::pilot
