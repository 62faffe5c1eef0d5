#pragma once
// An installation for the transfer tests (mail store "jdoe", Pilot user "Jo Doe"), the
// program started on it, and readers that take the resulting files apart with the format
// code.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "samples/MemoPadBuilder.h"
#include "samples/PfcBuilder.h"
#include "support/Installation.h"

namespace qb::test {

inline constexpr std::uint8_t kInBox = 1;
inline constexpr std::uint8_t kOutBox = 2;
inline constexpr std::uint8_t kSentMail = 3;

// Folder "Mail" (tree entry 0): "Lunch" unread, "Budget" unsent, "Minutes" read; the two
// FlashMail folders, the outgoing one empty; free entries for three outgoing messages.
struct TransferStore {
    samples::PfcBuilder builder;
    samples::PfcRef mail = 0, lunch = 0, budget = 0, minutes = 0;
};
TransferStore transferStore(std::size_t freeEntries = 6);

// Categories InBox, OutBox, SentMail.
samples::MemoPadBuilder transferMemoPad();

struct MemoRecord {
    std::uint8_t status = 0;
    std::uint8_t category = 0;
    std::string text;
    bool operator==(const MemoRecord&) const = default;
};
// Every record of the memo file, deleted ones included, in file order.
std::vector<MemoRecord> readMemos(const std::filesystem::path& memoFile, const std::string& userDirectory);

struct StoredMessage {
    std::uint32_t key = 0;
    std::uint8_t status = 0;
    std::string line;  // listing line
    std::string text;  // as the renderer shows it
};
// The children of the Outgoing FlashMail folder, in chain order.
std::vector<StoredMessage> outgoingFolder(const std::filesystem::path& pfcFile);
std::uint8_t statusOf(const std::filesystem::path& pfcFile, std::uint32_t key);

// Settings for the installation: directories, screen name, the Pilot user's categories
// (InBox, OutBox, SentMail), and more lines (options) after.
std::string transferSettings(const Installation& inst, const std::string& options = "");

// The standard transfer installation on disk: store, users.dat with "Jo Doe" (JoDoe), and the
// given memo file.
void layOutTransfer(const Installation& inst, const samples::PfcBuilder& store,
                    const samples::MemoPadBuilder& memos, const std::string& options = "");

}  // namespace qb::test
