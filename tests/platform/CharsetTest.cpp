#include <gtest/gtest.h>

#include "platform/Charset.h"

namespace qb {
namespace {

TEST(Charset, TellsUtf8TextFromCp1252Text) {
    EXPECT_TRUE(isUtf8WithNonAscii("It\xE2\x80\x99s fine"));
    EXPECT_TRUE(isUtf8WithNonAscii("\xF0\x9F\x8E\x82"));  // an emoji: four bytes
    // Long runs of ASCII around the characters, which are passed over a word at a time.
    EXPECT_TRUE(isUtf8WithNonAscii("Dear Ms Leroux, the cr\xC3\xAApes were fine; see you on Sunday"));
    for (const char* notUtf8 :
         {"plain ASCII", "", "Cr\xEApes", "caf\xC3", "\xC0\xAF" /* overlong */,
          "\xED\xA0\x80" /* a surrogate */, "\xF4\x90\x80\x80" /* past U+10FFFF */,
          "Dear Ms Leroux, the cr\xC3\xAApes were fine, the caf\xE9 was not", "sixteen letters\xE2\x80"})
        EXPECT_FALSE(isUtf8WithNonAscii(notUtf8)) << notUtf8;
    EXPECT_EQ(utf8OrCp1252ToUtf8("caf\xC3\xA9 \x93q\x94"), "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D");
}

TEST(Charset, DecodesTheSetsLettersName) {
    EXPECT_EQ(decodeCharset("\xF0\xD2\xC9\xD7\xC5\xD4", "koi8-r"), "Привет");
    EXPECT_EQ(decodeCharset("x", "no-such-set"), std::nullopt);
    EXPECT_EQ(decodeCharset("\xFF", "utf-8"), std::nullopt);
}

// What a memo receives: cp1252 characters as they are, the others in their nearest form or as
// "?", each of those counted.
TEST(Charset, ConvertsToCp1252AtTheEnd) {
    struct Case {
        const char* utf8;
        const char* cp1252;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x94 \xE2\x80\x9Cok\xE2\x80\x9D",
         "caf\xE9 \x80 5 \x97 \x93ok\x94", 0},
        {"Bra\xC8\x99ov", "Brasov", 1},                           // s with comma below
        {"\xEF\xAC\x81le \xE2\x86\x92 here", "file -> here", 2},  // a ligature, an arrow
        {"Love, Dad \xF0\x9F\x8E\x82", "Love, Dad ?", 1},         // an emoji has no form
        {"Kyoto \xE4\xBA\xAC\xE9\x83\xBD", "Kyoto ??", 2},
        {"bad \xFF byte", "bad ? byte", 1},
    };
    for (const Case& c : cases) {
        const Cp1252Text t = toCp1252Nearest(c.utf8);
        EXPECT_EQ(t.bytes, c.cp1252) << c.utf8;
        EXPECT_EQ(t.replaced, c.replaced) << c.utf8;
    }
}

}  // namespace
}  // namespace qb
