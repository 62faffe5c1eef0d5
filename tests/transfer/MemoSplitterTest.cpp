/*
 * Checks how a text is cut into memos of at most 4,093 characters, not counting the number prefix
 * and the title line. A full window is cut after its last line feed, or at its full length if it
 * has none. The tests compare piece lengths, the rejoined text and exact memos.
 */
#include <gtest/gtest.h>

#include "transfer/MemoSplitter.h"

namespace qb {
namespace {

std::string prefixOf(std::size_t k, std::size_t n) {
    return "[" + std::to_string(k) + "/" + std::to_string(n) + "] ";
}

TEST(MemoSplitter, PieceLengths) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::size_t> pieces;
    };
    const std::string x4092(4092, 'x');
    // A window of 4,093 characters is cut at its last line feed even when it is the whole text,
    // hence 3 + 4090. With several line feeds the last counts: 100 + 1 + 3000 + 1 = 3102.
    const Case cases[] = {
        {"empty text", "", {}},
        {"short text", "Hi\r\n", {4}},
        {"4,092 characters", x4092, {4092}},
        {"4,093 characters without line feed", std::string(4093, 'x'), {4093}},
        {"4,093 characters ending in a line feed", x4092 + "\n", {4093}},
        {"4,093 characters, line feed before the last", "ab\n" + std::string(4090, 'x'), {3, 4090}},
        {"10,000 characters without line feed", std::string(10000, 'x'), {4093, 4093, 1814}},
        {"cut at the last line feed of each window",
         std::string(100, 'a') + "\n" + std::string(3000, 'b') + "\n" + std::string(3000, 'c'),
         {3102, 3000}},
        {"a line feed just past the window does not count", std::string(4093, 'x') + "\nrest", {4093, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto memos = splitIntoMemos(c.text, "T\r\n");
        ASSERT_EQ(memos.size(), c.pieces.size());
        std::string joined;
        for (std::size_t k = 0; k < memos.size(); ++k) {
            // A single memo gets no number, and the title line is repeated from the second memo
            // on.
            std::string head = memos.size() > 1 ? prefixOf(k + 1, memos.size()) : "";
            if (k > 0) head += "T\r\n";
            ASSERT_EQ(memos[k].substr(0, head.size()), head);
            EXPECT_EQ(memos[k].size() - head.size(), c.pieces[k]) << "piece " << k + 1;
            joined += memos[k].substr(head.size());
        }
        EXPECT_EQ(joined, c.text);  // nothing lost, nothing doubled
    }
}

TEST(MemoSplitter, NumbersAndTitleLineOfALongMessage) {
    // The subject line's line feed is the last one in the first window, so it makes a memo of
    // its own; the body without line breaks is then cut at full length.
    const std::string text = "Subject\r\n" + std::string(9000, 'y');
    const auto memos = splitIntoMemos(text, "Subject\r\n");
    ASSERT_EQ(memos.size(), 4u);
    EXPECT_EQ(memos[0], "[1/4] Subject\r\n");
    EXPECT_EQ(memos[1], "[2/4] Subject\r\n" + std::string(4093, 'y'));
    EXPECT_EQ(memos[2], "[3/4] Subject\r\n" + std::string(4093, 'y'));
    // 9000 - 2 * 4093 = 814 characters are left for the last memo.
    EXPECT_EQ(memos[3], "[4/4] Subject\r\n" + std::string(814, 'y'));
}

TEST(MemoSplitter, TwoDigitPieceNumbers) {
    // An exact multiple fills twelve memos and leaves no empty thirteenth.
    const auto memos = splitIntoMemos(std::string(12 * 4093, 'z'), "");
    ASSERT_EQ(memos.size(), 12u);
    EXPECT_EQ(memos[9].substr(0, 8), "[10/12] ");
    // The eight-character prefix comes on top of the full piece and does not shorten it.
    EXPECT_EQ(memos[11].size(), 8 + 4093u);
}

}  // namespace
}  // namespace qb
