/*
 * Checks that new memos get from a scratch file into the memo file of the selected Pilot user. The
 * set-up writes a users file and one memo file, then loads the users. A test puts encoded records
 * at the scratch path, merges them, and reloads the categories before the index and the list.
 */
#include <gtest/gtest.h>

#include "PilotFixture.h"
#include "pilot/MergeMemoRecords.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;
using test::writeFile;

class MergeMemoRecordsTest : public test::PilotFixture, public ::testing::Test {
protected:
    void SetUp() override {
        // The directory ".." is no plain name, so Evil is the user for whom no scratch path may be
        // given.
        writeUsers(UsersDatBuilder().addUser("UserA", "PilotA").addUser("Evil", ".."));
        writeMemo(
            "PilotA",
            MemoPadBuilder("PilotA").setShowHeader("1 2 3").addCategory("InBox", "In").addMemo("old", 1));
        loadPilotUsers(hub);
    }
};

TEST_F(MergeMemoRecordsTest, NewMemosLandInTheCurrentUsersFile) {
    const auto scratch = scratchFilePath(hub);
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->parent_path(), memoFile("PilotA").parent_path());
    test::writeFile(*scratch, encodeNewMemoRecord("Hi", 1) + encodeNewMemoRecord("There", 1));
    mergeMemoRecords(hub, 2);
    EXPECT_EQ(host.pointers.back(), MousePointer::Default);
    EXPECT_FALSE(std::filesystem::exists(*scratch));

    loadCategories(hub);
    // The one stored memo and the two merged ones give 18 fields together, so the merge has to
    // raise the count as well as add the records.
    EXPECT_EQ(currentMemoLayout(hub)->fieldCount, 18u);
    form.Combo3.setListIndex(1);
    readMemoIndex(hub);
    buildOutboxList(hub);
    EXPECT_EQ(form.List4.items(), (std::vector<std::string>{"old", "Hi", "There"}));
}

TEST_F(MergeMemoRecordsTest, UserWithoutANameableMemoFileIsNotFound) {
    form.Combo2.setListIndex(1);
    EXPECT_FALSE(scratchFilePath(hub));
    EXPECT_FILE_ERROR(
        mergeMemoRecords(hub, 0), FileErrorKind::NotFound,
        "the current Pilot user has no memo file that can be named: the directory of Pilot user "
        "\"Evil\" in users.dat is not a plain name: ..");
}

}  // namespace
}  // namespace qb::pilot
