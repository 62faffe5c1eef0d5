/*
 * Checks how users.dat fills the user and directory lists, which user becomes current, and which
 * memo file is read for that user. SetUp gives three users but memo files for the first two alone.
 * The category names differ between those files, so the contents of Combo1 show whose file was
 * read.
 */
#include <gtest/gtest.h>

#include "PilotFixture.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;
using test::writeFile;

class PilotUsersTest : public test::PilotFixture, public ::testing::Test {
protected:
    void SetUp() override {
        writeUsers(
            UsersDatBuilder().addUser("UserA", "UsrA").addUser("UserB", "UsrB").addUser("UserC", "UsrC"));
        writeMemo("UsrA", MemoPadBuilder("UsrA").addCategory("A-Inbox", "AI"));
        writeMemo("UsrB", MemoPadBuilder("UsrB").addCategory("B-Inbox", "BI").addCategory("B-Out", "BO"));
    }
};

// Both lists keep the order of users.dat and share one index, so entry 1 gives UserB and the
// directory UsrB.
TEST_F(PilotUsersTest, ListsFollowUsersDatAndTheStoredUserIsSelected) {
    hub.state.PilotUserIndex = 1;
    loadPilotUsers(hub);
    EXPECT_EQ(form.Combo2.items(), (std::vector<std::string>{"UserA", "UserB", "UserC"}));
    EXPECT_EQ(form.List5.items(), (std::vector<std::string>{"UsrA", "UsrB", "UsrC"}));
    EXPECT_EQ(form.Combo2.listIndex(), 1);
    EXPECT_EQ(form.List5.listIndex(), 1);
    EXPECT_EQ(userDirectory(hub, 1), "UsrB");
    EXPECT_EQ(form.Combo1.items(), (std::vector<std::string>{"Unfiled", "B-Inbox", "B-Out"}));
}

TEST_F(PilotUsersTest, StoredIndexZeroOrBeyondTheListSelectsTheFirstUser) {
    // With three users the valid indexes are 0 to 2, so 3 is the first one past the end and 200
    // lies far beyond it.
    for (const int stored : {0, 3, 200}) {
        SCOPED_TRACE(stored);
        hub.state.PilotUserIndex = static_cast<std::int16_t>(stored);
        loadPilotUsers(hub);
        EXPECT_EQ(form.Combo2.listIndex(), 0);
        EXPECT_EQ(form.Combo1.items(), (std::vector<std::string>{"Unfiled", "A-Inbox"}));
    }
}

TEST_F(PilotUsersTest, MissingOrCutShortUsersDatSelectsNobody) {
    const std::string full = readFile(usersDat());
    // Cut inside the third user's directory name (its 18 bytes of settings and "rC" gone).
    writeFile(usersDat(), full.substr(0, full.size() - 20));
    loadPilotUsers(hub);
    EXPECT_EQ(form.Combo2.items(), (std::vector<std::string>{"UserA", "UserB"}));
    // The two complete entries are still listed, but a damaged file leaves nobody selected.
    EXPECT_EQ(form.Combo2.listIndex(), -1);

    std::filesystem::remove(usersDat());
    loadPilotUsers(hub);
    EXPECT_TRUE(form.Combo2.empty());
    EXPECT_TRUE(form.List5.empty());
    // Loading must not create the missing file, and it reports nothing to the user.
    EXPECT_FALSE(std::filesystem::exists(usersDat()));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PilotUsersTest, DirectoryThatIsNotAPlainNameHasNoMemoFile) {
    // A memo file that ".." or "x/../UsrA" would reach, with a matching stored path.
    std::filesystem::create_directories(dir / "memopad");
    MemoPadBuilder("..").addCategory("Outside", "O").write(dir / "memopad" / "memopad.dat");
    // Seen from the pilot directory, ".." leads to the file written above and "x/../UsrA" to the
    // one from SetUp, so the name itself has to be refused. The user stays selected, with
    // "Unfiled" as the sole category.
    for (const std::string directory : {"..", "x/../UsrA", "..\\UsrA", ""}) {
        SCOPED_TRACE(directory);
        writeUsers(UsersDatBuilder().addUser("Evil", directory));
        loadPilotUsers(hub);
        ASSERT_EQ(form.Combo2.listIndex(), 0);
        EXPECT_EQ(form.Combo1.items(), std::vector<std::string>{"Unfiled"});
        EXPECT_FALSE(currentMemoFilePath(hub));
    }
}

}  // namespace
}  // namespace qb::pilot
