#include <gtest/gtest.h>

#include <sstream>

#include "PilotFixture.h"
#include "app/cli/Command.h"
#include "pilot/format/MemoKey.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;

class PilotCliTest : public test::PilotFixture, public ::testing::Test {
protected:
    void SetUp() override {
        writeUsers(UsersDatBuilder().addUser("UserA", "UsrA").addUser("Zo\xE9", "ZoeD"));
        built = memoBook().buildWithOffsets();
        writeMemo("ZoeD", memoBook());
        settings.writeSetting("Files", "Pilot", hub.state.PilotDir);
        settings.writeSetting("Options", "User", " 1");
    }
    static MemoPadBuilder memoBook() {
        MemoPadBuilder b("ZoeD");
        b.addCategory("InBox", "In").addCategory("Caf\xE9", "C");
        b.addMemo("Meeting notes\r\nsecond line", 1).addMemo("gone", 2, 4).addMemo("Th\xE9 at five", 2);
        return b;
    }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings.file().string()});
        out.str({});
        err.str({});
        return cli::runCli(args, out, err);
    }
    std::string key(unsigned category, std::size_t memo) const {
        return formatMemoKey(category, built.textPrefixOffsets[memo]);
    }
    samples::MemoPadBuilt built;
    std::ostringstream out, err;
};

TEST_F(PilotCliTest, UsersAndCategoriesOfTheStoredUser) {
    EXPECT_EQ(run({"users"}), 0);
    EXPECT_EQ(out.str(), "0\tUserA\tUsrA\n1\tZo\xC3\xA9\tZoeD\n");
    EXPECT_EQ(run({"--raw", "users"}), 0);
    EXPECT_EQ(out.str(), "0\tUserA\tUsrA\n1\tZo\xE9\tZoeD\n");
    EXPECT_EQ(run({"categories"}), 0);
    EXPECT_EQ(out.str(), "0\tUnfiled\n1\tInBox\n2\tCaf\xC3\xA9\n");
}

TEST_F(PilotCliTest, MemosListsLiveMemosAndMemoPrintsOneExactly) {
    EXPECT_EQ(run({"memos"}), 0);
    EXPECT_EQ(out.str(), key(1, 0) + "\tMeeting notes\n" + key(2, 2) + "\tTh\xC3\xA9 at five\n");
    for (const char* category : {"2", "caf\xC3\xA9"}) {
        EXPECT_EQ(run({"memos", category}), 0) << category;
        EXPECT_EQ(out.str(), key(2, 2) + "\tTh\xC3\xA9 at five\n");
    }
    EXPECT_EQ(run({"memo", key(1, 0)}), 0);
    EXPECT_EQ(out.str(), "Meeting notes\r\nsecond line");
    EXPECT_EQ(run({"--raw", "memo", key(2, 2)}), 0);
    EXPECT_EQ(out.str(), "Th\xE9 at five");
}

TEST_F(PilotCliTest, FailuresAndWrongCommandLines) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"memos", "9"}, 1, "no category 9"},
        {{"memos", "Nothing"}, 1, "no category Nothing"},
        {{"memos", "1", "2"}, 2, "at most one category"},
        {{"memo"}, 2, "one memo key"},
        {{"memo", "abc"}, 2, "not a memo key"},
        {{"memo", "01-5"}, 1, "no memo has the key 01-5"},
        {{"memo", "02-" + std::to_string(built.textPrefixOffsets[0] + 1)}, 1, "no memo has the key"},
        {{"memo", key(2, 1)}, 1, "no memo has the key"},  // marked deleted
        {{"users", "x"}, 2, "users takes no arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(PilotCliTest, MissingFilesAreReported) {
    std::filesystem::remove(memoFile("ZoeD"));
    EXPECT_EQ(run({"categories"}), 1);
    EXPECT_NE(err.str().find("is missing, unreadable or not the one of Pilot user"), std::string::npos);
    EXPECT_EQ(run({"memos"}), 1);
    std::filesystem::remove(usersDat());
    EXPECT_EQ(run({"users"}), 1);
    EXPECT_NE(err.str().find("cannot read the Pilot users"), std::string::npos);
    std::filesystem::remove(settings.file());
    EXPECT_EQ(run({"users"}), 1);
    EXPECT_NE(err.str().find("no settings file"), std::string::npos);
}

TEST_F(PilotCliTest, ReadingChangesNoFile) {
    settings.writeSetting("UserA", "HotSync", "-1");
    const std::string users = readFile(usersDat());
    const std::string memo = memoBytes("ZoeD");
    const std::string ini = readFile(settings.file());
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"users"}, {"categories"}, {"memos"}, {"memo", key(1, 0)}})
        EXPECT_EQ(run(args), 0);
    EXPECT_EQ(readFile(usersDat()), users);
    EXPECT_EQ(memoBytes("ZoeD"), memo);
    EXPECT_EQ(readFile(settings.file()), ini);
}

}  // namespace
}  // namespace qb::pilot
