// The large memo files: 5,000 memos in 15 categories and a little over 20 MiB at full size.
#include <array>
#include <stdexcept>

#include "samples/LargeInstallation.h"
#include "samples/LargeText.h"
#include "samples/MemoPadBuilder.h"

namespace qb::samples {

namespace {

constexpr std::uint64_t kMemoSeed = 0x51B7A11Dull;

constexpr std::array<std::string_view, 15> kMemoCategories = {
    "InBox", "OutBox", "SentMail", "Business", "Personal", "Travel", "Family", "Recipes",
    "Books", "Garden", "Projects", "Ideas",    "Finance",  "Health", "Music"};

constexpr std::array<std::string_view, 6> kRecipients = {
    "AnneLeroux@aol.com", "bob.hale", "KlausM", "marie@example.fr", "JHarper", "dana.k@example.com"};
// Recipient and subject lines in the three languages the outbox parser knows.
constexpr std::array<std::array<std::string_view, 2>, 3> kHeaderWords = {
    {{"to:", "subject:"}, {"a:", "sujet:"}, {"an:", "thema:"}}};

constexpr std::size_t kOutboxMemoLength = 600;

std::string outboxMemo(LargeRandom& random, std::size_t index, std::size_t length) {
    const auto& words = kHeaderWords[index % kHeaderWords.size()];
    std::string text = std::string(words[0]) + " " + std::string(random.pick(kRecipients)) + "\r\n" +
                       std::string(words[1]) + " Note " + std::to_string(index + 1) + "\r\n\r\n";
    if (text.size() < length) text += largeProse(random, length - text.size());
    return text;
}

// Bytes of one record beyond its text: the six typed fields and the text's length prefix.
std::uint64_t recordOverhead(std::size_t textLength) { return 48 + (textLength < 255 ? 1 : 3); }

}  // namespace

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
    // what remains of the planned length, so that the file comes out at exactly that length.
    const std::size_t outboxEvery = plan.memos / plan.outboxMemos;
    const std::size_t deletedEvery = plan.memos / plan.deletedMemos;
    const std::size_t others = plan.memos - plan.outboxMemos;
    const std::uint64_t outboxBytes =
        plan.outboxMemos * (kOutboxMemoLength + recordOverhead(kOutboxMemoLength));
    const std::uint64_t otherTextBytes =
        plan.bytes - headerBytes - outboxBytes - others * recordOverhead(255);
    BalancedLengths lengths(otherTextBytes, others, otherTextBytes / others - 300);

    LargeRandom random(kMemoSeed);
    std::size_t outboxIndex = 0;
    for (std::size_t i = 0; i < plan.memos; ++i) {
        if (i % outboxEvery == outboxEvery / 2 && outboxIndex < plan.outboxMemos) {
            builder.addMemo(outboxMemo(random, outboxIndex++, kOutboxMemoLength), kLargeOutBoxCategory);
            continue;
        }
        const std::size_t length = lengths.next(random);
        std::uint8_t category = static_cast<std::uint8_t>(random.below(kMemoCategories.size() + 1));
        if (category == kLargeOutBoxCategory) category = 0;
        const std::uint8_t status = i % deletedEvery == 0 ? 4 : (random.below(4) == 0 ? 2 : 1);
        builder.addMemo(largeProse(random, length), category, status);
    }
    std::string bytes = builder.build();
    if (bytes.size() != plan.bytes) throw std::logic_error("the large memo file missed its planned length");
    return bytes;
}

}  // namespace qb::samples
