// A mail store that is damaged (cut short, a folder chain that loops) fails the transfer in each
// direction: exit 1, "Transfer not accomplished !", the file and the offset named; nothing is
// carried, marked or sent over it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "MailInstallation.h"
#include "support/TransferFixture.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

void putRef(std::string& file, std::uint64_t at, std::uint32_t ref) {
    for (int i = 0; i < 3; ++i) file[at + i] = static_cast<char>(ref >> (8 * i));
}

TEST(DamagedStore, FailsTheRunInEveryDirection) {
    Installation inst;
    TransferStore s = transferStore();
    samples::MemoPadBuilder memos = transferMemoPad();
    memos.addMemo("to: bob@aol.com\r\nsubject: Hi\r\n\r\nHello.", kOutBox);
    const std::string whole = s.builder.build();
    std::string looped = whole;
    // The last message of "Mail" leads back to the first.
    putRef(looped, s.builder.offsetOf(s.minutes) + 118, s.lunch);
    const fs::path store = inst.aolDir() / "organize" / "jdoe";
    const struct {
        const char* name;
        std::string bytes;
        std::string said;
    } damages[] = {
        {"cut to 64 bytes", whole.substr(0, 64), store.string() + ": "},
        {"a folder chain that loops", looped,
         "leads back into the chain at offset " + std::to_string(s.builder.offsetOf(s.minutes) + 118)},
    };
    const std::vector<std::string> directions[] = {
        {"transfer"}, {"transfer", "--receive-only"}, {"transfer", "--send-only"}};
    for (const auto& damage : damages) {
        for (const auto& args : directions) {
            SCOPED_TRACE(std::string(damage.name) + ": " + args.back());
            layOutTransfer(inst, s.builder, memos,
                           "Mark= 1\r\nDelete Sent= 1\r\n[PFC]\r\nLast Folder= 0\r\n");
            writeFile(store, damage.bytes);
            const std::string memoBefore = readFile(inst.memoPadOf("JoDoe"));
            const CliRun run = runCliHere(inst.iniPath(), args);
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            EXPECT_NE(run.out.find("Transfer not accomplished !"), std::string::npos) << run.out;
            EXPECT_NE(run.err.find("the mail store is damaged"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(damage.said), std::string::npos) << run.err;
            EXPECT_EQ(readFile(store), damage.bytes) << "the store was written";
            EXPECT_EQ(readFile(inst.memoPadOf("JoDoe")), memoBefore) << "the memo file was written";
        }
    }
}

}  // namespace
}  // namespace qb::test
