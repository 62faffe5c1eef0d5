// The note of messages an earlier run carried but did not mark read is taken only for what it
// was written for: the memo file it names, the store it names, and each message still the one
// it noted. Whatever else a note says (a note of another store, or of this one since replaced,
// a key that lands in some other record) writes nothing; the message then stays unread, to be
// carried again at worst.
#include <filesystem>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "MailInstallation.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/ReadMark.h"
#include "support/TransferFixture.h"
#include "transfer/CarriedJournal.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

TEST(CarriedNote, MarksOnlyTheMessagesItNotedAsTheyWere) {
    Installation inst;
    TransferStore s = transferStore();
    const std::string original = s.builder.build();
    const pfc::PfcBytes bytes(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(original.data()), original.size()));
    const std::uint32_t lunch = s.builder.keyOf(s.lunch);
    const pfc::UnreadMail noted = pfc::unreadMailOf(bytes, lunch).value();
    const fs::path store = inst.aolDir() / "organize" / "jdoe";
    const fs::path memoFile = inst.memoPadOf("JoDoe");
    const std::uint64_t statusAt = s.builder.offsetOf(s.lunch) + 14;

    struct Case {
        const char* name;
        std::vector<pfc::UnreadMail> messages;
        bool otherStore = false;
        bool otherMemoFile = false;
        bool marks = false;
    };
    const Case cases[] = {
        {"the message as noted", {noted}, false, false, true},
        {"a key of a folder", {{s.builder.keyOf(s.mail), noted.status, noted.fingerprint}}},
        {"a key inside another record", {{lunch + 4, noted.status, noted.fingerprint}}},
        {"a key in the file's header", {{21, noted.status, noted.fingerprint}}},
        {"another message at the key (the store replaced)", {{lunch, noted.status, noted.fingerprint + 1}}},
        {"another status than noted",
         {{lunch, static_cast<std::uint8_t>(noted.status + 1), noted.fingerprint}}},
        {"a note of another store", {noted}, true},
        {"a note of a memo file never put in place", {noted}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOutTransfer(inst, s.builder, transferMemoPad(), "Mark= 1\r\n[PFC]\r\nLast Folder= 0\r\n");
        const auto memo = BinaryFile::identityOf(memoFile).value();
        writeCarriedJournal(carriedJournalPath(memoFile),
                            {memo.device, memo.inode + (c.otherMemoFile ? 1 : 0), memo.bornNs,
                             c.otherStore ? (inst.dir / "other").string() : store.string(), c.messages});
        // Only the note's marking: the incoming direction would mark the message itself.
        const CliRun run = runCliHere(inst.iniPath(), {"transfer", "--send-only"});
        EXPECT_EQ(run.status, 0) << run.err;
        std::string expected = original;
        if (c.marks) expected.replace(statusAt, 3, {static_cast<char>(noted.status + 1), '\x10', '\0'});
        EXPECT_TRUE(readFile(store) == expected) << "the store was written where the note had no say";
        EXPECT_FALSE(fs::exists(carriedJournalPath(memoFile))) << "the note outlived the run";
    }
}

}  // namespace
}  // namespace qb::test
