/*
 * Runs the command line in-process through cli::runCli on a small Pilot directory and compares
 * exit status, standard output and standard error. The set-up writes the users, one memo file and
 * the settings that select them; run passes those settings with each command and collects both
 * streams. Names and texts hold the byte E9, so the expected output shows where a command converts
 * to UTF-8 and where --raw keeps the stored bytes. Further tests damage the settings or files, or
 * check that reading leaves them unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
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
        // These offsets come from a separate build of the book that writeMemo stores, and fit the
        // file only while both builds give the same bytes. A test that stores another book needs
        // new offsets for what it adds.
        built = memoBook().buildWithOffsets();
        writeMemo("ZoeD", memoBook());
        EXPECT_TRUE(settings.writeSetting("Files", "Pilot", hub.state.PilotDir));
        // The index is stored as text with a leading blank and still has to select entry 1,
        // counted from 0: the user with directory ZoeD.
        EXPECT_TRUE(settings.writeSetting("Options", "User", " 1"));
    }
    // Category numbers follow the order of adding, after Unfiled, which is 0 without being added.
    // The second memo is stored as deleted: it keeps its place in the offsets but must not be
    // listed, so the live memos are 0 and 2.
    static MemoPadBuilder memoBook() {
        MemoPadBuilder b("ZoeD");
        b.addCategory("InBox", "In").addCategory("Caf\xE9", "C");
        b.addMemo("Meeting notes\r\nsecond line", 1).addMemo("gone", 2, 4).addMemo("Th\xE9 at five", 2);
        return b;
    }
    // Empties both streams before the call, so out and err hold the output of the latest command
    // alone; compare them before calling run again.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings.file().string()});
        out.str({});
        err.str({});
        return cli::runCli(args, out, err);
    }
    // Takes the memo's position in memoBook, deleted ones counted. The category is not compared
    // with the memo's own, so the caller has to pass the matching one.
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
    // A category may be given by number or by name. The name arrives as UTF-8 with a small c and
    // still has to match the stored one, which has a capital C and the single byte E9.
    for (const char* category : {"2", "caf\xC3\xA9"}) {
        EXPECT_EQ(run({"memos", category}), 0) << category;
        EXPECT_EQ(out.str(), key(2, 2) + "\tTh\xC3\xA9 at five\n");
    }
    // Without --raw, CR LF becomes LF and a final line end is added; with --raw the stored bytes
    // come out and nothing follows them.
    EXPECT_EQ(run({"memo", key(1, 0)}), 0);
    EXPECT_EQ(out.str(), "Meeting notes\nsecond line\n");
    EXPECT_EQ(run({"--raw", "memo", key(1, 0)}), 0);
    EXPECT_EQ(out.str(), "Meeting notes\r\nsecond line");
    EXPECT_EQ(run({"--raw", "memo", key(2, 2)}), 0);
    EXPECT_EQ(out.str(), "Th\xE9 at five");
}

// JSON: the whole first line as title (the list cuts it at 30 characters), the category's
// name, the memo's status, and the text with LF line ends.
TEST_F(PilotCliTest, JsonGivesEveryValueInFull) {
    // The extra memo goes last, so keys of the earlier memos, taken from built, still hold; only
    // memo 3 needs an offset from the new build.
    MemoPadBuilder b = memoBook();
    b.addMemo("A title well over thirty characters long\r\nand more", 1);
    writeMemo("ZoeD", b);
    const auto offsets = b.buildWithOffsets().textPrefixOffsets;
    const std::string longKey = formatMemoKey(1, offsets[3]);
    EXPECT_EQ(run({"memos", "1"}), 0);
    EXPECT_EQ(out.str(), key(1, 0) + "\tMeeting notes\n" + longKey + "\tA title well over thirty chara\n");
    EXPECT_EQ(run({"memos", "1", "--json"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "[\n  {\"key\": \"" + key(1, 0) +
                  "\", \"category\": 1, \"categoryName\": \"InBox\", \"status\": \"added\", \"title\": "
                  "\"Meeting notes\"},\n  {\"key\": \"" +
                  longKey +
                  "\", \"category\": 1, \"categoryName\": \"InBox\", \"status\": \"added\", \"title\": \"A "
                  "title well over thirty characters long\"}\n]\n");
    EXPECT_EQ(run({"memo", key(2, 2), "--json"}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "{\n  \"key\": \"" + key(2, 2) +
                  "\",\n  \"category\": 2,\n  \"categoryName\": \"Caf\xC3\xA9\",\n  \"status\": \"added\",\n"
                  "  \"title\": \"Th\xC3\xA9 at five\",\n  \"text\": \"Th\xC3\xA9 at five\"\n}\n");
    EXPECT_EQ(run({"users", "--json"}), 0);
    EXPECT_EQ(out.str(),
              "[\n  {\"index\": 0, \"name\": \"UserA\", \"directory\": \"UsrA\", \"current\": false},\n"
              "  {\"index\": 1, \"name\": \"Zo\xC3\xA9\", \"directory\": \"ZoeD\", \"current\": true}\n]\n");
    // Category 0 carries two roles in this book. Category 2 has none and still prints an empty
    // list instead of leaving the field out.
    EXPECT_EQ(run({"categories", "--json"}), 0);
    EXPECT_EQ(out.str(),
              "[\n  {\"number\": 0, \"name\": \"Unfiled\", \"roles\": [\"outbox\", \"sentmail\"]},\n"
              "  {\"number\": 1, \"name\": \"InBox\", \"roles\": [\"inbox\"]},\n"
              "  {\"number\": 2, \"name\": \"Caf\xC3\xA9\", \"roles\": []}\n]\n");
}

// Status 2 means a command line that is wrong in itself, status 1 a well-formed request that finds
// nothing. So "abc" gives 2, while "01-5" has the form of a key and gives 1. A key whose offset is
// one beyond a real one finds nothing either.
TEST_F(PilotCliTest, FailuresAndWrongCommandLines) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"memos", "9"}, 1, "no category 9"},
        {{"memos", "Nothing"}, 1, "no category Nothing"},
        {{"memos", "1", "2"}, 2, "unexpected argument '2' (memos takes [CATEGORY])"},
        {{"memo"}, 2, "memo needs KEY"},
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

// Each fault of the settings or the Pilot files: one line on standard error that names the
// setting or file and the cause, nothing on standard output, exit status 1.
TEST_F(PilotCliTest, FaultsOfTheSettingsAndFilesNameTheFileAndTheCause) {
    const std::string users = readFile(usersDat());
    const std::string memo = memoBytes("ZoeD");
    const std::string ini = settings.file().string();
    const std::string zoe = " (Pilot user \"Zo\xC3\xA9\")";
    const auto memoOfUserA = [&] {
        MemoPadBuilder other("UsrA");
        other.addCategory("InBox", "In");
        writeMemo("ZoeD", other);
    };
    // The callback returns void because ASSERT_TRUE needs that; a failed one leaves just the
    // callback, not the test.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string errorPart;
    };
    // Cut at 20, users.dat ends inside the first name, which runs from 17 + 1 = 18 to 23. The memo
    // file short of 3 bytes fails in record 3, because the deleted memo counts as a record too.
    // Four bytes of junk put the end of the file at size + 4.
    const Case cases[] = {
        {"pilot-dir empty", [&] { ASSERT_TRUE(settings.writeSetting("Files", "Pilot", "")); },
         "the Pilot Desktop directory is not set ([Files] Pilot= in " + ini + " is empty)"},
        {"pilot-dir from Windows",
         [&] { ASSERT_TRUE(settings.writeSetting("Files", "Pilot", "C:\\Palm\\")); },
         "[Files] Pilot= in " + ini +
             " holds the Windows directory C:\\Palm\\; set it to the directory here "
             "that holds users.dat"},
        {"users.dat missing", [&] { std::filesystem::remove(usersDat()); },
         "the Pilot users file " + usersDat().string() + " is missing"},
        {"users.dat empty", [&] { test::writeFile(usersDat(), ""); }, "users.dat is empty (0 bytes)"},
        // The first entry ends at 17 + 1 + 5 + 1 + 4 = 28.
        {"users.dat cut after one user", [&] { test::writeFile(usersDat(), users.substr(0, 28)); },
         "users.dat is damaged: it announces 2 users, but no user marker (00 01 80) follows the entry of "
         "\"UserA\", so only 1 can be read"},
        {"users.dat cut in the first user", [&] { test::writeFile(usersDat(), users.substr(0, 20)); },
         "users.dat is damaged: it ends at offset 20 inside the entry of user 1 of 2"},
        {"memo file missing", [&] { std::filesystem::remove(memoFile("ZoeD")); },
         "the memo file " + memoFile("ZoeD").string() + " is missing" + zoe},
        {"memo file of another user", memoOfUserA,
         "the memo file " + memoFile("ZoeD").string() +
             " is not the one of Pilot user \"Zo\xC3\xA9\": it does "
             "not name ZoeD\\memopad\\memopad.dat in its first 200 bytes"},
        {"memo file cut in its last record",
         [&] { test::writeFile(memoFile("ZoeD"), memo.substr(0, memo.size() - 3)); },
         "the memo file of Pilot user \"Zo\xC3\xA9\" is damaged: " + memoFile("ZoeD").string() +
             ": record 3 is cut "
             "short by the end of the file at offset"},
        {"memo file with bytes after its records", [&] { test::writeFile(memoFile("ZoeD"), memo + "junk"); },
         "the records end at offset " + std::to_string(memo.size()) + ", the file at " +
             std::to_string(memo.size() + 4)},
        {"memo file cut in its header", [&] { test::writeFile(memoFile("ZoeD"), memo.substr(0, 120)); },
         "the memo file of Pilot user \"Zo\xC3\xA9\" is damaged: " + memoFile("ZoeD").string() +
             ": the field count lies past the end of the file at offset 132"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the setting and both files first, so that the damage of one case can't hide the
        // fault of the next.
        ASSERT_TRUE(settings.writeSetting("Files", "Pilot", hub.state.PilotDir));
        test::writeFile(usersDat(), users);
        writeMemo("ZoeD", memoBook());
        c.damage();
        EXPECT_EQ(run({"categories"}), 1);
        EXPECT_EQ(out.str(), "");
        // Position 0 makes rfind a test for the prefix. It also covers the line-end check below,
        // which an empty err would pass: find gives npos, and size() - 1 wraps to the same value.
        EXPECT_EQ(err.str().rfind("quillbay-cli: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    }
}

TEST_F(PilotCliTest, ReadingChangesNoFile) {
    ASSERT_TRUE(settings.writeSetting("UserA", "HotSync", "-1"));
    const std::string users = readFile(usersDat());
    const std::string memo = memoBytes("ZoeD");
    // Read after the HotSync setting is written, so that this write belongs to the expected bytes.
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
