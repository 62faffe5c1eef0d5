/*
 * Checks the bounds-checked reading of numbers from a byte view in both byte orders. Two ways of
 * failing are covered: numberAt returns no value, while PilotBytes throws an error built from its
 * file name, the field's name and the offset.
 */
#include "pilot/format/PilotBytes.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

TEST(PilotBytes, NumbersInEitherByteOrder) {
    // The view points into a string literal, which lives as long as the program.
    const ByteView data = bytesOf(std::string_view("\x01\x02\x03\x04\x05", 5));
    struct Case {
        std::uint64_t offset;
        unsigned width;
        std::uint32_t leastFirst, mostFirst;
    };
    // The bytes count up from 1, so a result shows which were read and in what order: offset 1,
    // width 2 gives 0x0302 or 0x0203. The last case ends exactly at the fifth byte.
    const Case cases[] = {
        {0, 1, 0x01, 0x01},
        {1, 2, 0x0302, 0x0203},
        {2, 3, 0x050403, 0x030405},
        {0, 4, 0x04030201, 0x01020304},
        {1, 4, 0x05040302, 0x02030405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.width));
        // Without further arguments the least significant byte comes first.
        EXPECT_EQ(PilotBytes(data).number(c.offset, c.width, "x"), c.leastFirst);
        EXPECT_EQ(PilotBytes(data, "f", ByteOrder::MostFirst).number(c.offset, c.width, "x"), c.mostFirst);
    }
}

TEST(PilotBytes, AFieldCutShortNamesTheFileTheFieldAndItsOffset) {
    const ByteView data = bytesOf(std::string_view("\x01\x02\x03", 3));
    // Offset 1 and width 3 need four bytes where there are three; from offset 0 the same width
    // just fits.
    EXPECT_EQ(numberAt(data, 1, 3), std::nullopt);
    EXPECT_EQ(numberAt(data, 0, 3), 0x030201u);
    // Offset plus width would wrap round to 0 here, so a bounds check that adds the two would
    // wrongly pass.
    EXPECT_EQ(numberAt(data, std::numeric_limits<std::uint64_t>::max(), 1), std::nullopt);
    EXPECT_FILE_ERROR(PilotBytes(data, "/p/memopad.dat").u24(1, "field count"), FileErrorKind::PastEnd,
                      "/p/memopad.dat: the field count lies past the end of the file at offset 1");
    // An offset equal to the size is already past the end, even for one byte. The file name falls
    // back to memopad.dat when none is given.
    EXPECT_FILE_ERROR(PilotBytes(data).u8(3, "category count"), FileErrorKind::PastEnd,
                      "memopad.dat: the category count lies past the end of the file at offset 3");
    EXPECT_FILE_ERROR(PilotBytes(data, "MemoDB.pdb", ByteOrder::MostFirst).u32(0, "record count"),
                      FileErrorKind::PastEnd,
                      "MemoDB.pdb: the record count lies past the end of the file at offset 0");
}

}  // namespace
}  // namespace qb::pilot
