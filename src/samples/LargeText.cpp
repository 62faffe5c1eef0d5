/*
 * Produces pseudo-random sentences of an exact length and divides a byte total among a number of
 * such texts. A caller sets up BalancedLengths with the total, takes a length from next() for each
 * text and passes it to largeProse(). Both draw on the caller's LargeRandom, so the order of the
 * calls is part of the result: the same seed and calls give the same bytes. The lengths reach the
 * total once next() has been called as often as the count given at the start.
 */
#include "samples/LargeText.h"

#include <array>
#include <stdexcept>

namespace qb::samples {

namespace {

// Words of ordinary correspondence, a few of them with the accents of code page 1252.
constexpr std::array<std::string_view, 48> kWords = {"the",
                                                     "meeting",
                                                     "garden",
                                                     "letter",
                                                     "tomorrow",
                                                     "we",
                                                     "will",
                                                     "bring",
                                                     "some",
                                                     "photos",
                                                     "from",
                                                     "the",
                                                     "trip",
                                                     "caf\xE9",
                                                     "on",
                                                     "Friday",
                                                     "and",
                                                     "a",
                                                     "r\xE9sum\xE9",
                                                     "for",
                                                     "Anne",
                                                     "please",
                                                     "call",
                                                     "when",
                                                     "you",
                                                     "are",
                                                     "back",
                                                     "train",
                                                     "station",
                                                     "na\xEFve",
                                                     "plan",
                                                     "to",
                                                     "repaint",
                                                     "the",
                                                     "fa\xE7"
                                                     "ade",
                                                     "before",
                                                     "winter",
                                                     "recipe",
                                                     "of",
                                                     "my",
                                                     "aunt",
                                                     "is",
                                                     "attached",
                                                     "below",
                                                     "thanks",
                                                     "again",
                                                     "for",
                                                     "everything"};

}  // namespace

// Adds whole words until the length is reached or passed, then cuts the excess. A length of 0
// returns an empty text and draws no number.
std::string largeProse(LargeRandom& random, std::size_t length) {
    std::string out;
    // The last round starts at length - 1 at most and adds up to 13 characters: a word of 10, a
    // full stop and CR LF. The 16 spare bytes cover that.
    out.reserve(length + 16);
    std::size_t lineStart = 0;
    bool sentenceStart = true;
    while (out.size() < length) {
        const std::string_view word = kWords[random.below(kWords.size())];
        if (sentenceStart) {
            // Converts a to z by arithmetic, independent of the locale; words such as "Friday"
            // pass unchanged.
            out += static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
            out += word.substr(1);
        } else {
            out += word;
        }
        // One word in nine ends a sentence, and the flag makes the next round capitalise its word.
        sentenceStart = random.below(9) == 0;
        if (sentenceStart) out += '.';
        // Lines break after a word, once they hold more than 60 characters. The longest has 72:
        // 60, a space, a word of 10 and a full stop.
        if (out.size() - lineStart > 60) {
            out += "\r\n";
            lineStart = out.size();
        } else {
            out += ' ';
        }
    }
    out.resize(length);
    // The cut can fall between CR and LF. Replacing the CR keeps the length, which removing it
    // would not.
    if (!out.empty() && out.back() == '\r') out.back() = '.';
    return out;
}

// A total of 1003 for 4 texts gives a mean of 250 and a remainder of 3. A count of 0 leaves both
// at 0.
BalancedLengths::BalancedLengths(std::uint64_t total, std::size_t count, std::size_t spread)
    : count_(count),
      mean_(count ? static_cast<std::size_t>(total / count) : 0),
      remainder_(count ? static_cast<std::size_t>(total % count) : 0),
      spread_(spread) {
    // next() subtracts up to the spread from the mean, so this keeps every length at 1 or more and
    // the subtraction from wrapping.
    if (count && spread >= mean_)
        throw std::logic_error("the spread of the lengths must stay below their mean");
}

// With 1003 for 4 texts and distances of 40 and 15, the lengths are 290, 210, 265 and 235 + 3 =
// 238, together 1003.
std::size_t BalancedLengths::next(LargeRandom& random) {
    std::size_t length = mean_;
    // The first of a pair draws the distance and keeps it for the second. With an odd count the
    // last text has no partner and stays at the mean.
    if (index_ % 2 == 0 && index_ + 1 < count_) {
        distance_ = spread_ ? random.below(spread_ + 1) : 0;
        length += distance_;
    } else if (index_ % 2 == 1) {
        length -= distance_;
    }
    if (index_ + 1 == count_) length += remainder_;
    ++index_;
    return length;
}

}  // namespace qb::samples
