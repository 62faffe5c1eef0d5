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
    const Case cases[] = {
        {"empty text", "", {}},
        {"short text", "Hi\r\n", {4}},
        {"4,092 characters", x4092, {4092}},
        {"4,093 characters without line feed", std::string(4093, 'x'), {4093}},
        {"4,093 characters ending in a line feed", x4092 + "\n", {4093}},
        // The second piece would be 4,090 characters behind "[2/2] T\r\n": one memo too long.
        {"4,093 characters, line feed before the last", "ab\n" + std::string(4090, 'x'), {3, 4087, 3}},
        // Each memo holds 4,096: 6 of them the prefix, 3 more the title from the second on.
        {"10,000 characters without line feed", std::string(10000, 'x'), {4090, 4087, 1823}},
        {"cut at the last line feed of each window",
         std::string(100, 'a') + "\n" + std::string(3000, 'b') + "\n" + std::string(3000, 'c'),
         {3102, 3000}},
        {"a line feed just past the window does not count", std::string(4093, 'x') + "\nrest", {4090, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto memos = splitIntoMemos(c.text, "T\r\n");
        ASSERT_EQ(memos.size(), c.pieces.size());
        std::string joined;
        for (std::size_t k = 0; k < memos.size(); ++k) {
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
    EXPECT_EQ(memos[1], "[2/4] Subject\r\n" + std::string(4081, 'y'));
    EXPECT_EQ(memos[2], "[3/4] Subject\r\n" + std::string(4081, 'y'));
    EXPECT_EQ(memos[3], "[4/4] Subject\r\n" + std::string(838, 'y'));
}

TEST(MemoSplitter, TwoDigitPieceNumbers) {
    // Twelve pieces at the old length; with room for two-digit prefixes, thirteen.
    const auto memos = splitIntoMemos(std::string(12 * 4093, 'z'), "");
    ASSERT_EQ(memos.size(), 13u);
    EXPECT_EQ(memos[8], "[9/13] " + std::string(4089, 'z'));
    EXPECT_EQ(memos[9], "[10/13] " + std::string(4088, 'z'));
    EXPECT_EQ(memos[12], "[13/13] " + std::string(51, 'z'));
}

// Whatever the text and the title, every memo fits a Pilot, and the pieces put back together
// are the text.
TEST(MemoSplitter, EveryMemoHoldsAtMost4096Characters) {
    const std::string longTitle = std::string(3000, 's') + "\r\n";
    const std::string cutTitle = longTitle.substr(0, kRepeatedTitleLength - 2) + "\r\n";
    struct Title {
        std::string line, repeated;
    };
    const Title titles[] = {{"", ""},
                            {"T\r\n", "T\r\n"},
                            {std::string(60, 't') + "\r\n", std::string(60, 't') + "\r\n"},
                            {longTitle, cutTitle}};
    std::vector<std::string> texts;
    for (const std::size_t length : {4092u, 4093u, 4094u, 4096u, 8186u, 8190u, 40930u, 409300u}) {
        texts.emplace_back(length, 'x');
        std::string lines;
        while (lines.size() < length) lines += std::string(70, 'w') + "\r\n";
        texts.push_back(lines.substr(0, length));
        texts.push_back("x\n" + std::string(length - 2, 'y'));
    }
    for (const Title& title : titles) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(text.size()) + " characters, title of " +
                         std::to_string(title.line.size()));
            const auto memos = splitIntoMemos(text, title.line);
            std::string joined;
            for (std::size_t k = 0; k < memos.size(); ++k) {
                ASSERT_LE(memos[k].size(), kPilotMemoLength) << "memo " << k + 1 << " of " << memos.size();
                if (memos.size() == 1) {
                    joined += memos[k];
                    continue;
                }
                const std::string head = prefixOf(k + 1, memos.size()) + (k > 0 ? title.repeated : "");
                ASSERT_EQ(memos[k].substr(0, head.size()), head);
                joined += memos[k].substr(head.size());
            }
            EXPECT_EQ(joined, text);
        }
    }
}

}  // namespace
}  // namespace qb
