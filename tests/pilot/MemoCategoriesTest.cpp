/*
 * Checks how the category lists of the form are filled from a user's memo file and which entry
 * each one starts on. Each test puts a memo file in the pilot directory, loads the users, which
 * selects the first one, and reads Combo1, Combo3 and Combo4, the choices for inbox, outbox and
 * sentmail. The starting entry comes from the user's stored setting or, without one, from the
 * category names. The memo file and settings have to be written before the load or reselection
 * that is to see them.
 */
#include <gtest/gtest.h>

#include "PilotFixture.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;
using test::writeFile;

class MemoCategoriesTest : public test::PilotFixture, public ::testing::Test {
protected:
    // Writes users.dat only; loading waits for selectFirstUser so that a test can first put its
    // memo file and settings in place.
    void SetUp() override { writeUsers(UsersDatBuilder().addUser("UserA", "PilotA")); }
    void selectFirstUser() { loadPilotUsers(hub); }
};

// Unfiled is added in front of the table, so 15 categories make 16 items and list index k is table
// entry k, while the layout itself holds just the 15 names.
TEST_F(MemoCategoriesTest, ThreeListsHoldUnfiledAndTheTableInOrder) {
    MemoPadBuilder memo("PilotA");
    for (int k = 1; k <= 15; ++k) memo.addCategory("Cat" + std::to_string(k), "C" + std::to_string(k));
    writeMemo("PilotA", memo);
    selectFirstUser();
    for (const ComboBox* list : {&form.Combo1, &form.Combo3, &form.Combo4}) {
        ASSERT_EQ(list->count(), 16u);
        EXPECT_EQ(list->item(0), "Unfiled");
        EXPECT_EQ(list->item(15), "Cat15");
    }
    EXPECT_EQ(currentMemoLayout(hub)->categoryNames.size(), 15u);
}

TEST_F(MemoCategoriesTest, FileFoundWhateverTheLetterCaseOnDisk) {
    const auto path = pilotDir / "PILOTA" / "MEMOPAD" / "MEMOPAD.DAT";
    std::filesystem::create_directories(path.parent_path());
    // The user's directory is PilotA, but both the path on disk and the path stored in the file
    // are in capitals, and neither may stop the match.
    MemoPadBuilder("PilotA")
        .setStoredPath("C:\\PILOT\\PILOTA\\MEMOPAD\\MEMOPAD.DAT")
        .addCategory("In", "I")
        .write(path);
    selectFirstUser();
    EXPECT_EQ(form.Combo1.items(), (std::vector<std::string>{"Unfiled", "In"}));
}

TEST_F(MemoCategoriesTest, MissingOrForeignMemoFileGivesUnfiledOnly) {
    selectFirstUser();  // no memo file yet
    EXPECT_EQ(form.Combo3.items(), std::vector<std::string>{"Unfiled"});
    EXPECT_FALSE(currentMemoLayout(hub));

    // The file lies in PilotA's directory but its stored path names PilotB, so its category must
    // not show up.
    writeMemo("PilotA", MemoPadBuilder("PilotB").addCategory("Theirs", "T"));
    loadCategories(hub);
    EXPECT_EQ(form.Combo3.items(), std::vector<std::string>{"Unfiled"});
    EXPECT_EQ(form.List5.listIndex(), 0);  // follows Combo2 in every case
}

TEST_F(MemoCategoriesTest, StoredCategoryChoicesAreSelected) {
    writeMemo("PilotA", MemoPadBuilder("PilotA").addCategory("InBox", "I").addCategory("OutBox", "O"));
    ASSERT_TRUE(settings.writeSetting("UserA", "inbox", " 1"));
    ASSERT_TRUE(settings.writeSetting("UserA", "outbox", " 2"));
    // The lists hold three items, 0 to 2, so 7 selects nothing and the index stays -1.
    ASSERT_TRUE(settings.writeSetting("UserA", "sentmail", " 7"));  // beyond the list: left without selection
    std::vector<std::string> clicks;
    // Set before the load, so that a click raised by the selection itself would be caught.
    form.Combo4.onClick = [&] { clicks.push_back("Combo4"); };
    selectFirstUser();
    EXPECT_EQ(form.Combo1.listIndex(), 1);
    EXPECT_EQ(form.Combo3.listIndex(), 2);
    EXPECT_EQ(form.Combo4.listIndex(), -1);
    EXPECT_TRUE(clicks.empty());  // nothing to store back over the user's choice

    // Nothing stored: the categories named after their roles, Unfiled where none is.
    std::filesystem::remove(settings.file());
    selectPilotUser(hub);
    EXPECT_EQ(form.Combo1.listIndex(), 1);
    EXPECT_EQ(form.Combo3.listIndex(), 2);
    // A missing setting falls back to Unfiled, unlike the out-of-range 7 above, which gave -1.
    EXPECT_EQ(form.Combo4.listIndex(), 0);
}

TEST_F(MemoCategoriesTest, ANewUserStartsOnTheCategoriesNamedAfterTheRoles) {
    // Table order gives Business 1, sentmail 2, OUTBOX 3 and Inbox 4; the names match their roles
    // whatever their letter case.
    writeMemo("PilotA", MemoPadBuilder("PilotA")
                            .addCategory("Business", "B")
                            .addCategory("sentmail", "S")
                            .addCategory("OUTBOX", "O")
                            .addCategory("Inbox", "I"));
    selectFirstUser();
    EXPECT_EQ(form.Combo1.listIndex(), 4);
    EXPECT_EQ(form.Combo3.listIndex(), 3);
    EXPECT_EQ(form.Combo4.listIndex(), 2);
    // A stored Unfiled is a choice: the names do not override it.
    ASSERT_TRUE(settings.writeSetting("UserA", "inbox", " 0"));
    selectPilotUser(hub);
    EXPECT_EQ(form.Combo1.listIndex(), 0);
    // Only inbox was stored, so the outbox list still goes by name.
    EXPECT_EQ(form.Combo3.listIndex(), 3);
}

}  // namespace
}  // namespace qb::pilot
