#include <gtest/gtest.h>

#include "pilot/format/MergedLayout.h"
#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

// A header whose show header is 20 bytes long ("\x13" and 19 characters), the field count 50
// bytes behind it.
MemoFileLayout layoutWithCount(std::uint32_t fieldCount) {
    MemoFileLayout layout;
    layout.pathEnd = 100;
    layout.showHeaderEnd = 120;
    layout.countOffset = 170;
    layout.fieldCount = fieldCount;
    layout.categoryNames = {"InBox"};
    return layout;
}

TEST(MergedLayout, ShowHeaderShrinksToTheMergedOneAndTheCountMovesWithIt) {
    const MemoFileLayout after = mergedLayout(layoutWithCount(12), 3);
    EXPECT_EQ(after.pathEnd, 100u);
    EXPECT_EQ(after.showHeaderEnd, 112u);
    EXPECT_EQ(after.countOffset, 162u);
    EXPECT_EQ(after.fieldCount, 30u);
    EXPECT_EQ(after.categoryNames, std::vector<std::string>{"InBox"});
}

TEST(MergedLayout, FieldCountTakesUpToThreeBytesAndNoMore) {
    EXPECT_EQ(mergedLayout(layoutWithCount(0xFFFFF9), 1).fieldCount, 0xFFFFFFu);
    EXPECT_FILE_ERROR(mergedLayout(layoutWithCount(0xFFFFFA), 1, "/p/memopad.dat"), FileErrorKind::Io,
                      "/p/memopad.dat: the field count cannot count that many records at offset 170");
    // 6 x recordCount is not cut to 32 bits before the check.
    EXPECT_FILE_ERROR(mergedLayout(layoutWithCount(6), 0x80000000u), FileErrorKind::Io,
                      "memopad.dat: the field count cannot count that many records at offset 170");
    EXPECT_EQ(fieldCountBytes(0x0A0B0C), (std::array<std::uint8_t, 3>{0x0C, 0x0B, 0x0A}));
}

}  // namespace
}  // namespace qb::pilot
