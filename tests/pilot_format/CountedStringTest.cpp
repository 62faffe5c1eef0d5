/*
 * Checks the length prefix in front of stored strings, both writing and reading. Lengths up to 254
 * take one byte; longer ones take FF and two bytes, low byte first. The reader works from a
 * position in the data and returns the length and where the text starts.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "pilot/format/CountedString.h"

namespace qb::pilot {
namespace {

TEST(CountedString, WriterPicksShortFormUpTo254AndLongFormAbove) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // 300 is 0x012C, hence FF 2C 01. Prefixes with a zero byte are built with an explicit size,
    // since a plain literal would end there.
    const Case cases[] = {
        {0, std::string(1, '\0')}, {254, "\xFE"},          {255, std::string("\xFF\xFF\x00", 3)},
        {300, "\xFF\x2C\x01"},     {4100, "\xFF\x04\x10"}, {65534, "\xFF\xFE\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(encodeCountedPrefix(c.length), c.prefix);
        const std::string encoded = encodeCountedString(std::string(c.length, 'x'));
        EXPECT_EQ(encoded.size(), c.prefix.size() + c.length);
        const auto read = readCountedPrefix(bytesOf(encoded), 0);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->length, c.length);
        EXPECT_EQ(read->textStart, c.prefix.size());
    }
    EXPECT_THROW(encodeCountedPrefix(65535), std::length_error);
}

TEST(CountedString, LongPrefixAnnouncesTextThreeBytesOn) {
    const std::string data = std::string("ab") + "\xFF\x2C\x01";
    // The prefix fills bytes 2 to 4, so the text starts at 5.
    const auto read = readCountedPrefix(bytesOf(data), 2);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->length, 300u);
    EXPECT_EQ(read->textStart, 5u);
    EXPECT_EQ(read->textEnd(), 305u);  // the reader reports it; callers check it against the data
}

TEST(CountedString, PrefixCutShortByTheEndIsNotRead) {
    for (const std::string& data : {std::string(), std::string("\xFF"), std::string("\xFF\x2C")}) {
        SCOPED_TRACE(data.size());
        EXPECT_FALSE(readCountedPrefix(bytesOf(data), 0));
    }
    // A start position equal to the size has no byte to read.
    EXPECT_FALSE(readCountedPrefix(bytesOf("\x05"), 1));
}

}  // namespace
}  // namespace qb::pilot
