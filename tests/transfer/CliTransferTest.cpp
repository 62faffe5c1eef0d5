#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "TransferFixture.h"
#include "shell/settings/Settings.h"
#include "transfer/TransferRun.h"

namespace qb::test {
namespace {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

CliResult runCli(const Installation& inst, const std::string& args) {
    const auto out = inst.dir / "cli.out";
    const auto err = inst.dir / "cli.err";
    const std::string command = std::string("'") + QB_CLI_PATH + "' --settings '" + inst.iniPath().string() +
                                "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

const std::string kToAnn = "To: ann@aol.com\r\nSubject: Hello\r\n\r\nHi Ann";

class CliTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = transferStore();
        auto memos = transferMemoPad();
        memos.addMemo(kToAnn, kOutBox);
        layOutTransfer(inst, store.builder, memos, "Mark= 1\r\nDelete Sent= 1\r\n");
    }
    std::filesystem::path pfcFile() const { return inst.aolDir() / "organize" / "jdoe"; }
    std::vector<MemoRecord> memos() const { return readMemos(inst.memoPadOf("JoDoe"), "JoDoe"); }
    std::string key(samples::PfcRef ref) const { return std::to_string(store.builder.keyOf(ref)); }

    Installation inst;
    TransferStore store;
};

std::string lines(std::initializer_list<const char*> texts) {
    std::string s;
    for (const char* t : texts) s += std::string(t) + "\n";
    return s;
}

TEST_F(CliTransferTest, TransfersTheGivenMessagesInOrderBothWays) {
    const auto result = runCli(inst, "transfer --keys " + key(store.budget) + "," + key(store.lunch));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines({kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(result.err, "");  // not a terminal: no progress line

    const auto all = memos();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].status, 4);  // sent and deleted
    EXPECT_EQ(all[1].text.substr(0, 8), "Budget\r\n");
    EXPECT_EQ(all[2].text.substr(0, 7), "Lunch\r\n");
    EXPECT_EQ(all[2].category, kInBox);
    EXPECT_EQ(statusOf(pfcFile(), store.builder.keyOf(store.lunch)), '&');
    const auto sent = outgoingFolder(pfcFile());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "Hello\r\nTo: ann@aol.com\r\n\r\nHi Ann");
}

TEST_F(CliTransferTest, WithoutKeysCarriesTheLastFolderUnreadMessages) {
    Settings(inst.iniPath()).writeSetting("PFC", "Last Folder", " 0");
    const auto result = runCli(inst, "transfer --receive-only");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines({kStatusReading, kStatusIncoming, kStatusDone}));
    const auto all = memos();
    ASSERT_EQ(all.size(), 3u);    // Lunch and Budget; Minutes is read
    EXPECT_EQ(all[0].status, 1);  // Receive Only: the OutBox memo stays
    EXPECT_EQ(all[1].text.substr(0, 7), "Lunch\r\n");
    EXPECT_EQ(all[2].text.substr(0, 8), "Budget\r\n");
    EXPECT_TRUE(outgoingFolder(pfcFile()).empty());
    // The flag was for this run only.
    EXPECT_EQ(Settings(inst.iniPath()).readSetting("Options", "Receive Only", "none"), "none");
}

TEST_F(CliTransferTest, SendOnlyFlagOverridesTheStoredReceiveOnly) {
    Settings(inst.iniPath()).writeSetting("Options", "Receive Only", " 1");
    const auto result = runCli(inst, "transfer --send-only");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines({kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(outgoingFolder(pfcFile()).size(), 1u);
    EXPECT_EQ(Settings(inst.iniPath()).readSetting("Options", "Receive Only", ""), " 1");
}

TEST_F(CliTransferTest, RefusalsAndTheirExitStatus) {
    struct Case {
        std::string args;
        int status;
        std::string errorPart;
    };
    const Case cases[] = {
        {"transfer --send-only --receive-only", 2, "exclude each other"},
        {"transfer --keys 12x", 2, "'12x' is not a message key"},
        {"transfer --keys 99999", 1, "no message has the key 99999"},
        {"transfer --keys " + key(store.mail), 1, "no message has the key " + key(store.mail)},  // a folder
        {"transfer --later", 2, "unknown argument '--later'"},
    };
    const std::string before = readFile(inst.memoPadOf("JoDoe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto result = runCli(inst, c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(readFile(inst.memoPadOf("JoDoe")), before);

    std::filesystem::remove(inst.iniPath());
    const auto missing = runCli(inst, "transfer");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no settings file at"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qb::test
