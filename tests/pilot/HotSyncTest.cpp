#include <gtest/gtest.h>

#include "platform/FaultInjection.h"

#include "PilotFixture.h"
#include "pilot/PilotSide.h"
#include "pilot/format/MemoConduit.h"
#include "samples/SampleJPilotDirectory.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;
using test::writeFile;

class HotSyncTest : public test::PilotFixture, public ::testing::Test {
protected:
    void SetUp() override {
        // UserC's only "omem" lies in the header, before its directory name.
        const std::array<std::uint8_t, 16> header{'o', 'm', 'e', 'm', 0};
        writeUsers(UsersDatBuilder()
                       .setHeader(header)
                       .addUser("UserA", "UsrA", 0)
                       .addUser("UserB", "UsrB", 0)
                       .addUser("UserC", "UsrC"));
        loadPilotUsers(hub);
    }
    std::optional<std::uint8_t> action(const std::string& directory) const {
        const std::string data = readFile(usersDat());
        const auto at = findMemoConduitAction(bytesOf(data), directory);
        if (!at) return std::nullopt;
        return static_cast<std::uint8_t>(data[*at]);
    }
    void expectLabel(std::string_view caption, std::uint32_t back) const {
        EXPECT_EQ(form.Label26.caption(), caption);
        EXPECT_EQ(form.Label26.look().backColor, back);
    }
    std::string flag(const std::string& user) const { return settings.readSetting(user, "HotSync", "none"); }
};

TEST_F(HotSyncTest, CheckWritesEveryUsersFlagThenRestoresFolderAndUser) {
    hub.state.PilotUserIndex = 1;
    form.List11.addItem("stale line");
    int restores = 0;
    checkHotSyncSetup(hub, [&] {
        ++restores;
        EXPECT_TRUE(form.List11.empty());
        EXPECT_EQ(form.Combo2.listIndex(), 2);  // the loop ended on the last user
    });
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(flag("UserA"), "-1");
    EXPECT_EQ(flag("UserB"), "-1");
    // UserC has no entry of its own and the "omem" before its name does not count.
    EXPECT_EQ(flag("UserC"), "0");
    EXPECT_EQ(form.Combo2.listIndex(), 1);
    EXPECT_EQ(form.List5.listIndex(), 1);

    hub.state.PilotUserIndex = -1;
    checkHotSyncSetup(hub, {});
    EXPECT_EQ(form.Combo2.listIndex(), 0);
}

TEST_F(HotSyncTest, CheckEndsQuietlyWithoutUsersDatOrSettingsFile) {
    std::filesystem::remove(usersDat());
    int restores = 0;
    checkHotSyncSetup(hub, [&] { ++restores; });
    // No note without users.dat; the folder's messages are listed again all the same, for the
    // schedule that chooses its unread mail from them.
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(flag("UserA"), "none");
    EXPECT_FALSE(std::filesystem::exists(usersDat()));

    SetUp();
    // A settings file that cannot be written.
    faults::armForPath(settings.file().filename().string());
    hub.state.PilotUserIndex = 0;
    restores = 0;
    checkHotSyncSetup(hub, [&] { ++restores; });
    faults::disarm();
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(form.Combo2.listIndex(), 0);  // stopped after the first user
}

TEST_F(HotSyncTest, UserWithoutFlagGetsTheMessageAndNothingElse) {
    const std::string before = readFile(usersDat());
    form.Label26.click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0],
        "To use the Memopad HotSync options, you must set it one time manually with the PilotDesktop. Start "
        "the Pilot Desktop, go to the HotSync menu, choose Custom and set the memopad on Desktop overwrites "
        "Pilot as default.");
    expectLabel("HotSync", 0xC0C0C0);
    EXPECT_EQ(readFile(usersDat()), before);
}

TEST_F(HotSyncTest, ClicksSwitchTheActionByteAndTheLabel) {
    ASSERT_TRUE(settings.writeSetting("UserA", "HotSync", "-1"));
    form.Label26.click();
    expectLabel("PC overwrites Pilot", 0xFF8080);
    EXPECT_EQ(action("UsrA"), 1);
    form.Label26.click();
    expectLabel("Synchronization", 0xC0C0C0);
    EXPECT_EQ(action("UsrA"), 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HotSyncTest, ChoosingAnotherUserUndoesTheSwitch) {
    ASSERT_TRUE(settings.writeSetting("UserA", "HotSync", "-1"));
    form.Label26.click();
    ASSERT_EQ(action("UsrA"), 1);
    form.Combo2.setListIndex(1);
    EXPECT_EQ(action("UsrA"), 0);
    EXPECT_EQ(action("UsrB"), 0);
    expectLabel("HotSync", 0xC0C0C0);
}

TEST_F(HotSyncTest, UndoDuringTheCheckReachesTheUserItWasMadeFor) {
    hub.state.PilotUserIndex = 1;
    checkHotSyncSetup(hub, {});
    form.Label26.click();  // UserB has the flag now
    ASSERT_EQ(action("UsrB"), 1);
    // A scheduled transfer runs the check again while the switch is on.
    checkHotSyncSetup(hub, {});
    EXPECT_EQ(action("UsrB"), 0);
    EXPECT_EQ(action("UsrA"), 0);
    expectLabel("HotSync", 0xC0C0C0);

    // Confirming the Setup dialog reloads the users, which empties the directory list first.
    form.Label26.click();
    ASSERT_EQ(action("UsrB"), 1);
    loadPilotUsers(hub);
    EXPECT_EQ(action("UsrB"), 0);
    EXPECT_EQ(action("UsrA"), 0);
}

TEST_F(HotSyncTest, MissingUsersDatIsNeverCreated) {
    for (const char* user : {"UserA", "UserB"}) ASSERT_TRUE(settings.writeSetting(user, "HotSync", "-1"));
    form.Label26.click();
    ASSERT_EQ(action("UsrA"), 1);
    std::filesystem::remove(usersDat());
    form.Combo2.setListIndex(1);  // the undo finds no file to write to
    expectLabel("HotSync", 0xC0C0C0);
    form.Label26.click();
    EXPECT_FALSE(std::filesystem::exists(usersDat()));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HotSyncTest, UserWithoutEntryChangesOnlyTheLabel) {
    ASSERT_TRUE(settings.writeSetting("UserC", "HotSync", "-1"));  // stale: the entry has gone since
    form.Combo2.setListIndex(2);
    const std::string before = readFile(usersDat());
    form.Label26.click();
    expectLabel("PC overwrites Pilot", 0xFF8080);
    EXPECT_EQ(readFile(usersDat()), before);
}

}  // namespace
}  // namespace qb::pilot

namespace qb::pilot {
namespace {

// J-Pilot has no conduit setting of the Pilot Desktop's: its directory's one user leaves the
// switch disabled, with the tip saying why, and a click does nothing; a Pilot Desktop directory
// chosen again enables it.
TEST(HotSyncOfJPilot, SwitchIsDisabledWithATip) {
    test::PilotFixture f;
    samples::writeSampleJPilotDirectory(f.pilotDir);
    const std::string designTip = f.form.Label26.toolTip;
    pilotSide(f.hub).loadUsers(f.hub);
    ASSERT_EQ(f.form.Combo2.count(), 1u);
    EXPECT_EQ(f.form.Combo2.text(), samples::kSampleJPilotUser);
    EXPECT_FALSE(f.form.Label26.enabled());
    EXPECT_EQ(f.form.Label26.toolTip, kHotSyncJPilotTip);
    f.form.Label26.click();
    EXPECT_EQ(f.form.Label26.caption(), kHotSyncCaption);
    EXPECT_EQ(f.host.messages, std::vector<std::string>{});

    for (const char* name : {"MemoDB.pdb", "MemoDB.pc3", "next_id", "jpilot.rc"})
        std::filesystem::remove(f.pilotDir / name);
    f.writeUsers(samples::UsersDatBuilder().addUser("UserA", "UsrA", 0));
    pilotSide(f.hub).loadUsers(f.hub);
    EXPECT_TRUE(f.form.Label26.enabled());
    EXPECT_EQ(f.form.Label26.toolTip, designTip);
}

}  // namespace
}  // namespace qb::pilot
