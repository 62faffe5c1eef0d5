// The main window's events reach their operations: browser, mail store, memo store, transfer
// run, About window and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pilot/MemoConduitSwitch.h"
#include "pilot/MemoIndex.h"
#include "pilot/format/MemoConduit.h"
#include "support/Installation.h"

namespace qb {
namespace {

using test::endsWith;
using test::layOutStandard;
using test::memosIn;
using test::readFile;
using test::Running;
using test::StandardStore;
using test::startStandard;

// Category indexes stored for the Pilot user Jo Doe, each number with a leading space. The tests
// below expect inbox to come back as Combo1 index 1 and outbox as Combo3 index 2, and memos
// carried by START to get category 1.
constexpr const char* kCategories = "[Jo Doe]\r\ninbox= 1\r\noutbox= 2\r\nsentmail= 3\r\n";

// Reads users.dat afresh on each call, so it sees what the program has written since. The cast to
// unsigned char keeps a found byte in 0 to 255, which leaves -1 free to mean that the directory
// has no Memo Pad conduit entry.
int memoConduitByte(const Running& r, const std::string& directory) {
    const std::string bytes = readFile(r.inst.pilotDir() / "users.dat");
    const auto at = pilot::findMemoConduitAction(pilot::bytesOf(bytes), directory);
    return at ? static_cast<unsigned char>(bytes[*at]) : -1;
}

TEST(MainWindowEvents, FolderTreeSelectionButtonsAndDoubleClicks) {
    Running r;
    startStandard(r, kCategories);
    Form1& main = r.main();

    main.Outline1.userClick(1);
    EXPECT_EQ(main.Label8.caption(), " Archive");
    ASSERT_EQ(main.List11.count(), 1u);
    main.Command3d10.click();
    EXPECT_EQ(main.Command3d10.caption(), "Hide subfolders messages");
    EXPECT_EQ(main.Label8.caption(), " Archive (+)");

    // The four rows are Lunch, Budget, Minutes and Trip. Minutes, row 2, is the one read message,
    // hence 0, 1, 3 for Select Unread and 2 for Select Read.
    main.Outline1.userClick(0);
    ASSERT_EQ(main.List11.count(), 4u);
    main.Command3d9.click();  // Select Unread
    EXPECT_EQ(main.List11.selectedIndexes(), (std::vector<std::size_t>{0, 1, 3}));
    // After this click and Select Read just row 2 is selected, so nothing of the unread selection
    // is left and a single message goes to the transfer list.
    main.Command3d7.click();
    main.Command3d8.click();  // Select Read
    EXPECT_EQ(main.List11.selectedIndexes(), std::vector<std::size_t>{2});
    main.command3d1.click();  // add to the transfer list
    ASSERT_EQ(main.List13.count(), 1u);
    EXPECT_TRUE(endsWith(main.List13.item(0), "Minutes"));
    EXPECT_EQ(main.Label6.caption(), "1");

    main.List11.userDoubleClick(0);
    EXPECT_TRUE(r.hub().form3.visible());
    EXPECT_NE(r.hub().form3.Text1.text().find("Noon at the usual place."), std::string::npos);
    // Row 0 here is Minutes, while row 0 of List11 was another message. The different body shows
    // that the double-click is resolved through the transfer list and not through the folder list.
    main.List13.userDoubleClick(0);
    EXPECT_NE(r.hub().form3.Text1.text().find("As agreed."), std::string::npos);
}

TEST(MainWindowEvents, RenderingAListedLineOfTheRenderQueue) {
    Running r;
    const StandardStore store = startStandard(r, kCategories);
    Form1& main = r.main();
    // List9 holds the message key as decimal text, on the same row as the line added to List1. It
    // has to be filled before the selection below, because choosing the row in List1 is what
    // renders the message behind that key.
    main.List9.addItem(std::to_string(store.builder.keyOf(store.budget)));
    main.List1.addItem("budget line");
    main.List1.setListIndex(0);
    EXPECT_NE(main.Text1.text().find("Figures attached."), std::string::npos);
    EXPECT_EQ(r.hub().TitleLine, "Budget\r\n");
}

TEST(MainWindowEvents, UpdateReadsTheStoreAgain) {
    Running r;
    StandardStore store = startStandard(r, kCategories);
    Form1& main = r.main();
    // Puts the three unread messages on the transfer list, so that the count of 0 after the update
    // proves the list was emptied and not merely empty from the start.
    main.Command3d9.click();
    main.command3d1.click();
    ASSERT_EQ(main.List13.count(), 3u);
    // The builder still holds the standard messages, so the file written next is the old store
    // plus one. The running program learns of it through the Update click, and the new message
    // becomes row 4, the last of five.
    store.builder.addMail(store.mail, "gus@aol.com", "jdoe", "Late news", "Just in.", '#');
    r.inst.writeStore("jdoe", store.builder);

    main.Command3d14.click();
    EXPECT_EQ(main.Outline1.listIndex(), 0);
    ASSERT_EQ(main.List11.count(), 5u);
    EXPECT_TRUE(endsWith(main.List11.item(4), "Late news"));
    EXPECT_EQ(main.List13.count(), 0u);  // filling the tree empties the transfer list
}

TEST(MainWindowEvents, StartCarriesTheTransferListAndTheLabelTimerPutsTheScheduleBack) {
    Running r;
    startStandard(r, std::string(kCategories) + "[Files]\r\nAuto=6:15\r\n");
    Form1& main = r.main();
    main.Command3d9.click();
    main.command3d1.click();
    // The whole transfer runs inside this click. The memos can therefore be read from the file on
    // the next line without waiting.
    main.Command3d11.click();

    const auto memos = memosIn(r.inst, "JoDoe");
    ASSERT_EQ(memos.size(), 3u);
    for (const auto& m : memos) EXPECT_EQ(m.category, 1);
    // A result of 0 from rfind with start position 0 means that the text begins with the subject.
    EXPECT_EQ(memos[0].text.rfind("Lunch", 0), 0u) << memos[0].text;
    EXPECT_EQ(main.Label2.caption(), "Transfer accomplished !");
    EXPECT_TRUE(main.Timer1.enabled());
    ASSERT_TRUE(main.Timer2.running());
    // Timer2 is ticked by hand, so no real time passes. One tick restores the schedule text and
    // also stops the timer, which makes it a one-shot for the finished message.
    main.Timer2.tick();
    EXPECT_EQ(main.Label2.caption(), "Next Transfer at : 6:15");
    EXPECT_FALSE(main.Timer2.running());
}

TEST(MainWindowEvents, PilotUserCategoriesAndTheHotSyncLabel) {
    Running r;
    startStandard(r, kCategories);
    Form1& main = r.main();
    EXPECT_EQ(main.Combo1.listIndex(), 1);  // restored for Jo Doe
    EXPECT_EQ(main.Combo3.listIndex(), 2);

    // Jo Doe has a Memo Pad conduit entry: the label switches it in users.dat.
    ASSERT_EQ(memoConduitByte(r, "JoDoe"), 0);
    main.Label26.click();
    EXPECT_EQ(main.Label26.caption(), "PC overwrites Pilot");
    EXPECT_EQ(memoConduitByte(r, "JoDoe"), 1);

    // Another user undoes the switch, and has no entry of its own.
    main.Combo2.userClick(1);
    EXPECT_EQ(main.Combo2.text(), "Ann Lee");
    EXPECT_EQ(memoConduitByte(r, "JoDoe"), 0);
    EXPECT_EQ(main.Label26.caption(), "HotSync");
    main.Label26.click();
    // The list must hold exactly this one message, so the earlier click for Jo Doe, whose entry
    // could be switched, gave none.
    EXPECT_EQ(r.host.messages, std::vector<std::string>{std::string(pilot::kHotSyncSetupMessage)});

    main.Combo1.userClick(2);
    main.Combo3.userClick(1);
    main.Label15.click();
    main.Check3d4.click();  // Move sent mail enables the SentMail list
    main.Label14.click();
    main.Combo4.userClick(3);
    // Each choice is stored as it is made, under the user shown in Combo2 at that moment. Ann
    // Lee's choices therefore leave Jo Doe's section at its old value.
    EXPECT_EQ(r.settings.readSetting("Ann Lee", "inbox", ""), " 2");
    EXPECT_EQ(r.settings.readSetting("Ann Lee", "outbox", ""), " 1");
    EXPECT_EQ(r.settings.readSetting("Ann Lee", "sentmail", ""), " 3");
    EXPECT_EQ(r.settings.readSetting("Jo Doe", "inbox", ""), " 1");
}

TEST(MainWindowEvents, ChoosingAnOutboxMemoReadsItWithoutChangingTheFile) {
    Running r;
    layOutStandard(r.inst);
    auto memos = test::standardMemoPad("JoDoe");
    // Category 2 is the outbox index in kCategories, which is why buildOutboxList picks this memo
    // up. The memo pad has to be in place before startUp.
    memos.addMemo("to: kim@aol.com\r\nsubject: Hello\r\nSee you soon.", 2);
    r.inst.writeMemoPad("JoDoe", memos);
    r.inst.writeSettings("jdoe", kCategories);
    r.app.startUp();
    // Taken after startUp, so the comparison at the end covers reading the index, building the
    // list and choosing the memo.
    const std::string before = readFile(r.inst.memoPadOf("JoDoe"));
    // The index comes first, since the outbox list is built from what it read.
    pilot::readMemoIndex(r.hub());
    pilot::buildOutboxList(r.hub());
    ASSERT_EQ(r.main().List4.count(), 1u);
    r.main().List4.setListIndex(0);
    EXPECT_EQ(r.main().Text7.text(), "to: kim@aol.com\r\nsubject: Hello\r\nSee you soon.");
    EXPECT_EQ(readFile(r.inst.memoPadOf("JoDoe")), before);
}

TEST(MainWindowEvents, TheAboutWindowStopsTheScheduleCheckOnlyWhileItIsOpen) {
    Running r;
    startStandard(r, kCategories);
    Form1& main = r.main();
    bool checkedWhileOpen = false;
    // The host calls this while the About window is open, in place of a user. It has to close the
    // window itself, which the click on Image1 at its end does, and control then returns to the
    // click that opened it.
    r.host.onModal = [&](const std::string& form) {
        ASSERT_EQ(form, "Form2");
        EXPECT_FALSE(main.Timer1.enabled());
        EXPECT_FALSE(main.enabled());
        EXPECT_EQ(
            r.hub().form2.height() - r.hub().form2.design().clientHeight - r.hub().form2.design().frameHeight,
            kAboutExtraHeight);
        checkedWhileOpen = true;
        r.hub().form2.Image1.click();
    };
    main.Image1.click();
    // Guards against the callback not being run at all, in which case its expectations would be
    // skipped without a failure.
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_TRUE(main.Timer1.enabled());
    EXPECT_TRUE(main.enabled());
    EXPECT_FALSE(r.hub().form2.loaded());
}

}  // namespace
}  // namespace qb
