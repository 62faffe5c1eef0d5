#pragma once
// Large mail and memo stores for the benchmarks and the stress tests, made with the builders.
// Every store comes in three sizes (full, a tenth, a hundredth) with the same shape, so that a
// cost per item can be compared across sizes. A fixed seed makes every byte the same from run
// to run, and each store is built in time linear in its size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qb::samples {

enum class LargeSize { Full, Tenth, Hundredth };

inline constexpr LargeSize kLargeSizes[] = {LargeSize::Full, LargeSize::Tenth, LargeSize::Hundredth};

// 1, 10 or 100: what the full counts are divided by.
unsigned largeSizeDivisor(LargeSize size);
// "full", "tenth", "hundredth".
std::string_view largeSizeName(LargeSize size);

// Category numbers of the large memo file (0 is Unfiled).
inline constexpr std::uint8_t kLargeInBoxCategory = 1;
inline constexpr std::uint8_t kLargeOutBoxCategory = 2;
inline constexpr std::uint8_t kLargeSentMailCategory = 3;

struct LargeMemoPadPlan {
    std::size_t memos = 0;        // records, deleted ones included
    std::size_t categories = 0;   // entries of the category table
    std::uint64_t bytes = 0;      // the file's exact length
    std::size_t outboxMemos = 0;  // live memos in OutBox that name a recipient
    std::size_t deletedMemos = 0;
};

// Full: 5,000 memos in 15 categories, 20 MiB and a little more, 200 outbox memos.
LargeMemoPadPlan largeMemoPadPlan(LargeSize size);
// The memo file of the Pilot user whose directory is userDirectory, as planned.
std::string buildLargeMemoPad(LargeSize size, std::string_view userDirectory);

struct LargeStorePlan {
    std::size_t items = 0;        // mail items in all folders
    std::size_t folders = 0;      // folders below the root, the FlashMail folders included
    int depth = 0;                // levels of the folder outline
    std::uint64_t bytes = 0;      // the file's exact length
    std::size_t batch = 0;        // unread messages in kLargeBatchFolder
    std::size_t longInBatch = 0;  // of them, long enough to become several memos
    std::size_t incoming = 0;     // items in the Incoming FlashMail folder
    std::size_t outgoing = 0;     // items in the Outgoing FlashMail folder, all read
    std::size_t freeEntries = 0;  // free index entries, for messages written later
    bool flashMailFolders = true;
};

// The first folder of the outline; it holds the batch that a transfer carries and nothing else.
inline constexpr std::string_view kLargeBatchFolder = "Mail";

// Full: 40,000 items in 300 folders 5 levels deep, 256 KiB under 2^24 bytes (room for the
// messages a transfer adds), 1,000 unread in the batch folder, a tenth of them long.
LargeStorePlan largeStorePlan(LargeSize size);
// The same items and length as the full store, in two folders.
LargeStorePlan twoFolderStorePlan();
std::string buildLargeStore(const LargeStorePlan& plan);

// A whole installation around the large stores of one size, for a transfer to run on:
//   DIR/aol/organize/largeuser, DIR/pilot/users.dat (the user "Large User" in LargeA),
//   DIR/pilot/LargeA/memopad/memopad.dat, DIR/quillbay.ini (the batch folder last shown,
//   InBox, OutBox and SentMail chosen, mark read and move sent mail on).
struct LargeInstallation {
    std::filesystem::path settingsFile;
    std::filesystem::path mailStore;
    std::filesystem::path memoFile;
};
inline constexpr std::string_view kLargeScreenName = "largeuser";
inline constexpr std::string_view kLargePilotUser = "Large User";
inline constexpr std::string_view kLargePilotDirectory = "LargeA";

LargeInstallation writeLargeInstallation(const std::filesystem::path& dir, LargeSize size);

}  // namespace qb::samples
