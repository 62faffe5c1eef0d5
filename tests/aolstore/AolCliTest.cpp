#include <gtest/gtest.h>

#include <sstream>

#include "AolFixture.h"
#include "aolstore/format/MessageKey.h"
#include "app/cli/Command.h"

namespace qb {
namespace {

using pfc::keyText;

class AolCliTest : public test::AolFixture, public ::testing::Test {
protected:
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings.file().string()});
        out.str({});
        err.str({});
        return cli::runCli(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(AolCliTest, FoldersListsIndexLevelNameAndKey) {
    ASSERT_EQ(run({"folders"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "0\t1\tMail\t" + keyText(key(store.hi)) + "\n1\t2\tSaved\t" + keyText(key(store.work)) +
                  "\n2\t3\tWork\t0\n3\t1\tEmpty\t0\n4\t1\tIncoming FlashMail\t0\n5\t1\tOutgoing FlashMail\t" +
                  keyText(key(store.sent)) + "\n");
}

TEST_F(AolCliTest, FolderNamesPrintAsUtf8UnlessRaw) {
    pfc::test::StandardStore french = pfc::test::standardStore(samples::PfcBuilder::kOutgoingFrench);
    writeStore(french.builder.build());
    ASSERT_EQ(run({"folders"}), 0);
    EXPECT_NE(out.str().find("\tCourrier \xC3\xA0 envoyer\t"), std::string::npos);
    ASSERT_EQ(run({"--raw", "folders"}), 0);
    EXPECT_NE(out.str().find("\tCourrier \xE0 envoyer\t"), std::string::npos);
}

TEST_F(AolCliTest, MessagesListsKeyStatusAndLineWithSubfoldersOnRequest) {
    ASSERT_EQ(run({"messages", "5"}), 0) << err.str();
    EXPECT_EQ(out.str(), keyText(key(store.sent)) + "\t$\t07/04\tCarol     \tDone\n" +
                             keyText(key(store.unsent)) + "\t#\t07/04\tDave      \tPending\n");
    ASSERT_EQ(run({"messages", "0"}), 0);
    EXPECT_EQ(out.str(), keyText(key(store.hi)) + "\t%\t07/04\tBob       \tHi\n");
    ASSERT_EQ(run({"messages", "--subfolders", "3"}), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(AolCliTest, ShowPrintsTheRenderedTextAndWritesOnlyWithMark) {
    const std::string before = storeBytes();
    ASSERT_EQ(run({"show", keyText(key(store.hi))}), 0) << err.str();
    EXPECT_EQ(out.str(), "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nLine one\r\nLine two");
    EXPECT_EQ(storeBytes(), before);
    ASSERT_EQ(run({"show", keyText(key(store.hi)), "--mark"}), 0);
    EXPECT_EQ(storeBytes()[store.builder.offsetOf(store.hi) + 14], '&');
}

// A key inside the file shows whatever the renderer makes of the record there; a key that
// names no byte of the file is a failure; a KEY that is no number is a usage error.
TEST_F(AolCliTest, ShowExitsByWhereTheKeyLies) {
    const auto length = static_cast<std::uint32_t>(storeBytes().size());
    struct Case {
        std::string key;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {keyText(key(store.mail)), 0, "Unable to read this object", ""},  // a folder
        {"  " + keyText(key(store.hi)), 0, "Hi\r\nFrom: Alice", ""},
        {keyText(length), 0, "Unable to read this object", ""},  // the last byte
        {keyText(length + 1), 1, "", "key " + keyText(length + 1) + " names no record"},
        {"0", 1, "", "key 0 names no record"},
        {"99999999999999999999999", 1, "", "names no record"},
        {"12ab", 2, "", "KEY must be a message key"},
        {"-5", 2, "", "KEY must be a message key"},
        {"", 2, "", "KEY must be a message key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(run({"show", c.key}), c.status);
        EXPECT_EQ(out.str().substr(0, c.out.size()), c.out);
        EXPECT_EQ(out.str().empty(), c.out.empty());
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        EXPECT_EQ(err.str().empty(), c.err.empty()) << err.str();
    }
}

TEST_F(AolCliTest, WrongCommandLinesAreUsageErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"folders", "x"},
                                                 {"messages"},
                                                 {"messages", "one"},
                                                 {"messages", "1", "2"},
                                                 {"show"},
                                                 {"show", "1", "2"}}) {
        EXPECT_EQ(run(args), 2) << args[0] << " " << args.size();
    }
}

TEST_F(AolCliTest, FailuresTheProgramReportsExitWithOne) {
    EXPECT_EQ(run({"messages", "6"}), 1);
    EXPECT_NE(err.str().find("there is no folder 6"), std::string::npos);
    std::filesystem::remove(storePath);
    EXPECT_EQ(run({"folders"}), 1);
    EXPECT_NE(err.str().find("no mail store of AOL user \"screenname\""), std::string::npos);
}

}  // namespace
}  // namespace qb
