#include "samples/LargeInstallation.h"

#include <array>
#include <stdexcept>

#include "samples/MemoPadBuilder.h"

namespace qb::samples {

namespace {

// SplitMix64: small, fast, and the same sequence on every platform and compiler (the
// standard distributions are not).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

constexpr std::uint64_t kMemoSeed = 0x51B7A11Dull;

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

// Ordinary prose of exactly length characters, CR LF between lines of about 60 characters.
std::string prose(Random& random, std::size_t length) {
    std::string out;
    out.reserve(length + 16);
    std::size_t lineStart = 0;
    bool sentenceStart = true;
    while (out.size() < length) {
        std::string_view word = kWords[random.below(kWords.size())];
        if (sentenceStart && !word.empty()) {
            out += static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
            out += word.substr(1);
        } else {
            out += word;
        }
        sentenceStart = random.below(9) == 0;
        if (sentenceStart) out += '.';
        if (out.size() - lineStart > 60) {
            out += "\r\n";
            lineStart = out.size();
        } else {
            out += ' ';
        }
    }
    out.resize(length);
    // A text cut between CR and LF would leave a lone CR, which no editor writes.
    if (!out.empty() && out.back() == '\r') out.back() = '.';
    return out;
}

constexpr std::array<std::string_view, 15> kMemoCategories = {
    "InBox", "OutBox", "SentMail", "Business", "Personal", "Travel", "Family", "Recipes",
    "Books", "Garden", "Projects", "Ideas",    "Finance",  "Health", "Music"};

constexpr std::array<std::string_view, 6> kRecipients = {
    "AnneLeroux@aol.com", "bob.hale", "KlausM", "marie@example.fr", "JHarper", "dana.k@example.com"};
// Recipient and subject lines in the three languages the outbox parser knows.
constexpr std::array<std::array<std::string_view, 2>, 3> kHeaderWords = {
    {{"to:", "subject:"}, {"a:", "sujet:"}, {"an:", "thema:"}}};

std::string outboxMemo(Random& random, std::size_t index, std::size_t length) {
    const auto& words = kHeaderWords[index % kHeaderWords.size()];
    std::string text = std::string(words[0]) + " " +
                       std::string(kRecipients[random.below(kRecipients.size())]) + "\r\n" +
                       std::string(words[1]) + " Note " + std::to_string(index + 1) + "\r\n\r\n";
    if (text.size() < length) text += prose(random, length - text.size());
    return text;
}

// Bytes of one record beyond its text: the six typed fields and the text's length prefix.
std::uint64_t recordOverhead(std::size_t textLength) { return 48 + (textLength < 255 ? 1 : 3); }

constexpr std::size_t kOutboxMemoLength = 600;

}  // namespace

unsigned largeSizeDivisor(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return 1;
        case LargeSize::Tenth: return 10;
        case LargeSize::Hundredth: return 100;
    }
    return 1;
}

std::string_view largeSizeName(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return "full";
        case LargeSize::Tenth: return "tenth";
        case LargeSize::Hundredth: return "hundredth";
    }
    return "full";
}

LargeMemoPadPlan largeMemoPadPlan(LargeSize size) {
    const unsigned d = largeSizeDivisor(size);
    LargeMemoPadPlan plan;
    plan.memos = 5000 / d;
    plan.categories = kMemoCategories.size();
    plan.bytes = 21'000'000 / d;  // 20 MiB is 20,971,520
    plan.outboxMemos = 200 / d;
    plan.deletedMemos = 100 / d;
    return plan;
}

std::string buildLargeMemoPad(LargeSize size, std::string_view userDirectory) {
    const LargeMemoPadPlan plan = largeMemoPadPlan(size);
    MemoPadBuilder builder{std::string(userDirectory)};
    for (const auto name : kMemoCategories)
        builder.addCategory(std::string(name), std::string(name.substr(0, 4)));
    const std::uint64_t headerBytes = builder.build().size();

    // Outbox memos are short letters spread evenly through the file; the other memos share
    // what remains of the planned length, in pairs one above and one below the mean, so that
    // the file comes out at exactly the planned length.
    const std::size_t outboxEvery = plan.memos / plan.outboxMemos;
    const std::size_t deletedEvery = plan.memos / plan.deletedMemos;
    const std::size_t others = plan.memos - plan.outboxMemos;
    const std::uint64_t outboxBytes =
        plan.outboxMemos * (kOutboxMemoLength + recordOverhead(kOutboxMemoLength));
    const std::uint64_t otherTextBytes =
        plan.bytes - headerBytes - outboxBytes - others * recordOverhead(255);
    const std::size_t mean = static_cast<std::size_t>(otherTextBytes / others);
    std::size_t remainder = static_cast<std::size_t>(otherTextBytes % others);
    if (mean < 2000) throw std::logic_error("large memo file planned too small");

    Random random(kMemoSeed);
    std::size_t outboxIndex = 0;
    std::size_t otherIndex = 0;
    std::size_t spread = 0;
    for (std::size_t i = 0; i < plan.memos; ++i) {
        if (i % outboxEvery == outboxEvery / 2 && outboxIndex < plan.outboxMemos) {
            builder.addMemo(outboxMemo(random, outboxIndex++, kOutboxMemoLength), kLargeOutBoxCategory);
            continue;
        }
        // The first of a pair draws a distance from the mean, the second takes it back.
        std::size_t length = mean;
        if (otherIndex % 2 == 0 && otherIndex + 1 < others) {
            spread = random.below(mean - 300);
            length += spread;
        } else if (otherIndex % 2 == 1) {
            length -= spread;
        }
        if (otherIndex + 1 == others) length += remainder;
        ++otherIndex;
        std::uint8_t category = static_cast<std::uint8_t>(random.below(kMemoCategories.size() + 1));
        if (category == kLargeOutBoxCategory) category = 0;
        const std::uint8_t status = i % deletedEvery == 0 ? 4 : (random.below(4) == 0 ? 2 : 1);
        builder.addMemo(prose(random, length), category, status);
    }
    std::string bytes = builder.build();
    if (bytes.size() != plan.bytes) throw std::logic_error("large memo file missed its planned length");
    return bytes;
}

}  // namespace qb::samples
