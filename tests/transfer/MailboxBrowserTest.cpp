/*
 * Starts the whole application on a sample message store and checks the folder tree, the message
 * list, the transfer list and the choice of the AOL user. Most tests share a fixture that writes
 * the store to disk and then starts the program, in that order, because start-up reads the store.
 * The tests then click controls or call the browser and compare the lists on the main form. Tree
 * positions tie a folder to its row, and record keys tie a listed message to its place in the
 * store. Two tests build larger stores of their own to reach three-digit positions and the list
 * capacity.
 */
#include <gtest/gtest.h>

#include "platform/BinaryFile.h"
#include "platform/Cp1252.h"
#include "support/TransferFixture.h"
#include "transfer/MailboxBrowser.h"

namespace qb::test {
namespace {

using samples::PfcBuilder;
using samples::PfcRef;

// Mail (three items), Projects (only the subfolders Alpha, with two items, and Beta, empty),
// Empty, and the two FlashMail folders, the outgoing one holding one sent message.
struct BrowserStore {
    // The refs below have meaning for this builder alone, which turns them into record keys, so
    // the two travel together.
    PfcBuilder builder;
    PfcRef lunch = 0, budget = 0, minutes = 0, a1 = 0, a2 = 0, alpha = 0, sent = 0;
};

// Adds the folders in the order in which the tree lists them, depth first, so the position
// constants below hold. With thirdInAlpha the store gets one more message, which lets a test tell
// a store that was read again from the old one.
BrowserStore browserStore(bool thirdInAlpha = false) {
    BrowserStore s;
    auto& b = s.builder;
    const PfcRef mail = b.addFolder(PfcBuilder::kRoot, "Mail");
    s.lunch = b.addMail(mail, "ann@aol.com", "jdoe", "Lunch", "Noon.", '%');
    s.budget = b.addMail(mail, "bob@aol.com", "jdoe", "Budget", "Figures.", '#');
    s.minutes = b.addMail(mail, "cy@aol.com", "jdoe", "Minutes", "Agreed.", '&');
    const PfcRef projects = b.addFolder(PfcBuilder::kRoot, "Projects");
    s.alpha = b.addFolder(projects, "Alpha");
    s.a1 = b.addMail(s.alpha, "al@aol.com", "jdoe", "Plan", "Step one.", '%');
    s.a2 = b.addMail(s.alpha, "al@aol.com", "jdoe", "Review", "Step two.", '&');
    // No ref is kept for this message; the update test knows it by its subject "Late".
    if (thirdInAlpha) b.addMail(s.alpha, "al@aol.com", "jdoe", "Late", "Step three.", '%');
    b.addFolder(projects, "Beta");
    b.addFolder(PfcBuilder::kRoot, "Empty");
    // This folder stays empty, so its first-child entry in List10 is "0".
    b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    const PfcRef outgoing = b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                                                 PfcBuilder::kOutgoingEnglish);
    // The sender is empty here and the second address is the recipient, the reverse of the
    // received messages above.
    s.sent = b.addMail(outgoing, "", "ann@aol.com", "Re: Lunch", "Yes.", '$');
    return s;
}

// Zero-based positions in the tree. Position 5 is the incoming FlashMail folder, which no test
// addresses. A folder added to browserStore shifts the positions of those listed after it.
constexpr std::size_t kMail = 0, kProjects = 1, kAlpha = 2, kBeta = 3, kEmpty = 4, kOutgoing = 6;

// Takes the text after the last tab of each row, which is the subject column. A row without a tab
// comes back whole, because npos + 1 wraps to 0.
std::vector<std::string> subjectsOf(const ListBox& list) {
    std::vector<std::string> result;
    for (const auto& line : list.items()) result.push_back(line.substr(line.rfind('\t') + 1));
    return result;
}

class MailboxBrowserTest : public ::testing::Test {
protected:
    // The store must exist before it is laid out, and the files must be laid out before start-up
    // reads them.
    void SetUp() override {
        store = browserStore();
        layOutTransfer(r.inst, store.builder, transferMemoPad());
        r.app.startUp();
    }
    // The lists hold record keys as decimal text, so the number is converted before it is
    // compared.
    std::string key(PfcRef ref) const { return std::to_string(store.builder.keyOf(ref)); }
    MailboxBrowser& browser() { return r.app.browser(); }
    // A failed assertion here leaves this helper but not the test that called it.
    void writeLastFolder(const std::string& value) {
        ASSERT_TRUE(r.settings.writeSetting("PFC", "Last Folder", value));
    }

    Running r;
    BrowserStore store;
};

TEST_F(MailboxBrowserTest, TreeListsFoldersDepthFirstWithTheirFirstChildren) {
    // Level 1 is a top folder. Alpha and Beta follow Projects directly at level 2, before the next
    // top folder.
    const Outline& tree = r.main().Outline1;
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& item : tree.items()) entries.emplace_back(item.text, item.level);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"Mail", 1},
                                                                 {"Projects", 1},
                                                                 {"Alpha", 2},
                                                                 {"Beta", 2},
                                                                 {"Empty", 1},
                                                                 {"Incoming FlashMail", 1},
                                                                 {"Outgoing FlashMail", 1}}));
    // One row for each tree entry, in the same order, with the key of the entry's first child. For
    // Projects that child is the folder Alpha, not a message; Beta, Empty and the incoming folder
    // have none and show "0".
    EXPECT_EQ(r.main().List10.items(),
              (std::vector<std::string>{key(store.lunch), key(store.alpha), key(store.a1), "0", "0", "0",
                                        key(store.sent)}));
    // Both lists use the same tab stops, so a row keeps its columns when it moves to the transfer
    // list.
    EXPECT_EQ(r.main().List11.tabStops(), (std::vector<int>{40, 120}));
    EXPECT_EQ(r.main().List13.tabStops(), (std::vector<int>{40, 120}));
}

TEST_F(MailboxBrowserTest, FillingTheTreeEmptiesTheListsAndSetsTheOptionBoxes) {
    Form1& f = r.main();
    // Start-up has already filled the tree once. These extra rows make it visible that a second
    // filling empties the lists.
    f.List9.addItem("5");
    f.List13.addItem("line");
    f.List14.addItem("5");
    auto& state = r.hub().state;
    // The options are set in the state and not by clicks, so Delete sent and Move sent can both be
    // 1 before the boxes are set.
    state.MarkOption = 1;
    state.PurgeInboxOption = 1;
    state.DeleteSentOption = 1;
    state.MoveSentOption = 1;
    browser().fillFolderTree();
    EXPECT_TRUE(f.List9.empty());
    EXPECT_TRUE(f.List13.empty());
    EXPECT_TRUE(f.List14.empty());
    // Seven and not fourteen: the second filling replaces the entries of the first.
    EXPECT_EQ(f.Outline1.count(), 7u);
    EXPECT_EQ(f.Check3d5.value(), 1);
    EXPECT_EQ(f.Check3d7.value(), 1);
    // Move sent mail comes last and, as a click would, clears Delete sent mail.
    EXPECT_EQ(f.Check3d4.value(), 1);
    EXPECT_EQ(f.Check3d6.value(), 0);
    EXPECT_EQ(state.DeleteSentOption, 0);
}

TEST_F(MailboxBrowserTest, ShowFolderListsItsItemsOnly) {
    struct Case {
        std::size_t folder;
        std::vector<std::string> subjects;
    };
    const Case cases[] = {
        {kMail, {"Lunch", "Budget", "Minutes"}},
        {kProjects, {}},  // its children are subfolders
        {kAlpha, {"Plan", "Review"}},
        {kBeta, {}},
        {kEmpty, {}},
    };
    // The folders are shown one after another on the same form, so rows left over from the folder
    // before would fail the next case. The rows, the keys and the count label must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        browser().showFolder(c.folder);
        EXPECT_EQ(subjectsOf(r.main().List11), c.subjects);
        EXPECT_EQ(r.main().List12.count(), c.subjects.size());
        EXPECT_EQ(r.main().Label9.caption(), std::to_string(c.subjects.size()));
    }
    browser().showFolder(kMail);
    // List12 runs parallel to List11: the key at a position belongs to the message row at that
    // position.
    EXPECT_EQ(r.main().List12.items(),
              (std::vector<std::string>{key(store.lunch), key(store.budget), key(store.minutes)}));
}

TEST_F(MailboxBrowserTest, SubfolderMessagesShownAndHidden) {
    Form1& f = r.main();
    // Projects has no messages of its own, so whatever the list shows after the next click comes
    // from its subfolders.
    f.Outline1.userClick(kProjects);
    EXPECT_EQ(f.Label8.caption(), " Projects");
    EXPECT_EQ(f.List10.listIndex(), static_cast<int>(kProjects));

    f.Command3d10.click();
    EXPECT_EQ(f.Command3d10.caption(), kHideSubfoldersCaption);
    EXPECT_EQ(f.Label8.caption(), " Projects (+)");
    EXPECT_EQ(subjectsOf(f.List11), (std::vector<std::string>{"Plan", "Review"}));  // Alpha; Beta has none
    EXPECT_EQ(f.Label9.caption(), "2");

    // The same button switches back, and the list returns to the folder's own messages, here none.
    f.Command3d10.click();
    EXPECT_EQ(f.Command3d10.caption(), kShowSubfoldersCaption);
    EXPECT_EQ(f.Label8.caption(), " Projects");
    EXPECT_TRUE(f.List11.empty());

    // The last entry of the tree: its own messages, and the walk stops there.
    f.Outline1.userClick(kOutgoing);
    // The two clicks above left the subfolders hidden, so this click shows them again. The folder
    // is at position 6 of 7, with no entry behind it to look at.
    f.Command3d10.click();
    EXPECT_EQ(subjectsOf(f.List11), std::vector<std::string>{"Re: Lunch"});
}

TEST_F(MailboxBrowserTest, AddingTheSameSelectionTwiceDoublesTheTransferList) {
    Form1& f = r.main();
    f.Outline1.userClick(kMail);
    f.List11.setSelected(0, true);
    // Row 1, "Budget", is left out so that the selection has a gap.
    f.List11.setSelected(2, true);
    f.command3d1.click();
    // The selection in List11 survives the first click, so the second adds the same two messages
    // again without any test for duplicates.
    f.command3d1.click();
    EXPECT_EQ(subjectsOf(f.List13), (std::vector<std::string>{"Lunch", "Minutes", "Lunch", "Minutes"}));
    EXPECT_EQ(f.List14.items(), (std::vector<std::string>{key(store.lunch), key(store.minutes),
                                                          key(store.lunch), key(store.minutes)}));
    EXPECT_EQ(f.List13.selectedIndexes(), (std::vector<std::size_t>{2, 3}));  // only the latest addition
    EXPECT_EQ(f.Label6.caption(), "4");
}

TEST_F(MailboxBrowserTest, UpdateReadsTheStoreAgainKeepsTheFolderAndEmptiesTheTransferList) {
    Form1& f = r.main();
    f.Outline1.userClick(kAlpha);
    f.List11.setAllSelected(true);
    f.command3d1.click();
    ASSERT_EQ(f.List13.count(), 2u);
    // Replaces the file under the running program. The fixture's store still describes the old
    // file, so the checks below go by subjects and positions, not by keys.
    r.inst.writeStore("jdoe", browserStore(true).builder);

    f.Command3d14.click();
    EXPECT_TRUE(f.List13.empty());
    EXPECT_TRUE(f.List14.empty());
    EXPECT_EQ(f.Label6.caption(), "0");
    EXPECT_EQ(f.Outline1.listIndex(), static_cast<int>(kAlpha));
    // Alpha lies at level 2, so its parent must be open for the restored selection to be visible.
    // Mail is not on that path and stays closed.
    EXPECT_TRUE(f.Outline1.item(kProjects).expanded);
    EXPECT_TRUE(f.Outline1.isShown(kAlpha));
    EXPECT_FALSE(f.Outline1.item(kMail).expanded);
    EXPECT_EQ(f.Label8.caption(), " Alpha");
    EXPECT_EQ(subjectsOf(f.List11), (std::vector<std::string>{"Plan", "Review", "Late"}));
}

TEST_F(MailboxBrowserTest, LastFolderRestoredWhenTheTreeHasIt) {
    Form1& f = r.main();
    // The setting holds a zero-based tree position behind a space: " 3" is kBeta.
    writeLastFolder(" 3");
    browser().restoreLastFolder();
    EXPECT_EQ(f.Outline1.listIndex(), static_cast<int>(kBeta));
    EXPECT_TRUE(f.Outline1.isShown(kBeta));
    EXPECT_EQ(f.Label8.caption(), " Beta");
    EXPECT_EQ(f.List10.listIndex(), static_cast<int>(kBeta));

    f.Outline1.userClick(kMail);
    writeLastFolder(" 7");  // one past the last entry
    browser().restoreLastFolder();
    // The tree has positions 0 to 6, so 7 is ignored, and both the selection and the three
    // messages of Mail stay as the click left them.
    EXPECT_EQ(f.Outline1.listIndex(), static_cast<int>(kMail));
    EXPECT_EQ(subjectsOf(f.List11).size(), 3u);
}

TEST(MailboxBrowser, ThreeDigitLastFolderRestoresThatEntry) {
    Running r;
    TransferStore s = transferStore();
    // With the three folders of the transfer store this makes 123 entries, positions 0 to 122, so
    // 105 exists.
    for (int i = 0; i < 120; ++i) s.builder.addFolder(PfcBuilder::kRoot, "Folder " + std::to_string(i));
    layOutTransfer(r.inst, s.builder, transferMemoPad(), "");
    ASSERT_TRUE(r.settings.writeSetting("PFC", "Last Folder", " 105"));
    r.app.startUp();  // the HotSync check restores the last folder
    EXPECT_EQ(r.main().Outline1.listIndex(), 105);
    EXPECT_EQ(r.main().Label8.caption(), " " + r.main().Outline1.item(105).text);
}

TEST_F(MailboxBrowserTest, FolderViewBeyondCapacityEndsTheProgram) {
    Form1& f = r.main();
    // Showing an empty folder first makes both lists start at zero, so the loop fills them to
    // exactly the capacity.
    f.Outline1.userClick(kEmpty);
    for (std::size_t i = 0; i < kListCapacity; ++i) {
        f.List11.addItem("x");
        f.List12.addItem("1");
    }
    // The 32,701st entry still fits; the next one does not.
    EXPECT_THROW(browser().listFolderMessages(kMail), ProgramEnd);
    EXPECT_EQ(r.host.messages, std::vector<std::string>{"Warning ! FORM1!LIST11 > 32700"});
    // Mail has three messages: the first becomes entry 32,701, and the second ends the program
    // before it is added.
    EXPECT_EQ(f.List11.count(), kListCapacity + 1);
}

TEST(MailboxBrowser, TreeBeyondCapacityEndsTheProgramWithTheTreeWarning) {
    // The first count is the largest that still starts; the second is one folder more and must end
    // the program.
    for (const std::size_t folders : {kListCapacity + 1, kListCapacity + 2}) {
        SCOPED_TRACE(folders);
        Running r;
        TransferStore s = transferStore();  // "Mail" and the two FlashMail folders
        // Counting starts at 3 because the store already has three folders.
        for (std::size_t i = 3; i < folders; ++i) s.builder.addFolder(PfcBuilder::kRoot, "F");
        layOutTransfer(r.inst, s.builder, transferMemoPad(), "");
        if (folders == kListCapacity + 1) {
            r.app.startUp();
            EXPECT_TRUE(r.host.messages.empty());
            EXPECT_EQ(r.main().Outline1.count(), folders);
            EXPECT_EQ(r.main().List10.count(), folders);
            continue;
        }
        EXPECT_THROW(r.app.startUp(), ProgramEnd);
        // The tree's entry is added before the folder table's, so the tree's warning comes first.
        EXPECT_EQ(r.host.messages, std::vector<std::string>{"Warning ! FORM1!OUTLINE1 > 32700"});
        EXPECT_EQ(r.main().Outline1.count(), kListCapacity + 1);
    }
}

TEST_F(MailboxBrowserTest, LockedStoreDrawsTheAccessMessage) {
    // Holds the store open, as the AOL application would, until the test ends. Start-up came
    // earlier in SetUp, so the lock meets the Update button and not the start.
    const BinaryFile aol(r.inst.aolDir() / "organize" / "jdoe", OpenMode::ReadWrite, ShareMode::DenyWrite);
    EXPECT_THROW(r.main().Command3d14.click(), ProgramEnd);
    EXPECT_EQ(
        r.host.messages,
        std::vector<std::string>{"You must close the AOL application or select another AOL user before using "
                                 "Quillbay.\n(\"jdoe\" is currently selected in Quillbay)"});
}

TEST_F(MailboxBrowserTest, AolUsersFoundFromTheChosenProgram) {
    // Names in cp1252, as a disk copied from Windows holds them: accented capitals are lowered
    // too, and the lowered names still find their files.
    const auto dir = r.inst.dir / "Am\xC9rique";
    std::filesystem::create_directories(dir / "Organize");
    // Ann gets the store with a Projects folder and the other two users the transfer store, so the
    // second tree entry shows that ann's store was opened.
    browserStore().builder.write(dir / "Organize" / "Ann");
    transferStore().builder.write(dir / "Organize" / "JDoe");
    transferStore().builder.write(dir / "Organize" / "J\xC9R\xD4ME");
    // The whole path is expected in lower case with a slash at its end; \xC9 becomes \xE9.
    const std::string expectedDir = toLowerCp1252(r.inst.dir.path().string()) + "/am\xE9rique/";

    Form5& setup = r.setup();
    r.host.fileAnswers.push_back(std::nullopt);  // cancelled: nothing changes
    browser().findAolUsers();
    EXPECT_EQ(r.hub().state.AolDir, r.inst.aolDirText());

    // No such file is created here: the expected result depends on its directory alone.
    r.host.fileAnswers.push_back((dir / "AOL.EXE").string());
    browser().findAolUsers();
    // The cancelled dialog counts too, so the one examined below is the second.
    ASSERT_EQ(r.host.fileDialogs.size(), 2u);
    EXPECT_EQ(r.host.fileDialogs[1].title, "AOL Directory");
    EXPECT_EQ(r.host.fileDialogs[1].fileName, "aol.exe");
    EXPECT_EQ(r.host.fileDialogs[1].filter, "*.exe|*.exe");
    EXPECT_EQ(r.hub().state.AolDir, expectedDir);
    EXPECT_EQ(setup.Text2.text(), expectedDir);
    EXPECT_EQ(setup.Combo1.items(), (std::vector<std::string>{"ann", "jdoe", "j\xE9r\xF4me"}));
    // The first name in the list becomes the current user without a further choice, and the tree
    // is filled from that user's store.
    EXPECT_EQ(setup.Combo1.listIndex(), 0);
    EXPECT_EQ(r.hub().state.AolUser, "ann");
    EXPECT_EQ(r.main().Outline1.item(kProjects).text, "Projects");  // ann's store
    EXPECT_EQ(r.main().Outline1.listIndex(), 0);

    // Choosing the accented name once the dialog is filled shows that user's store.
    setup.Combo1.setListIndex(2);
    browser().chooseAolUser();
    EXPECT_EQ(r.hub().state.AolUser, "j\xE9r\xF4me");
    EXPECT_TRUE(r.host.messages.empty());
    EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");  // the transfer store

    // A directory without an organize folder is no AOL directory: said so, nothing changes.
    r.host.fileAnswers.push_back((r.inst.dir / "aol.exe").string());
    browser().findAolUsers();
    EXPECT_EQ(r.host.messages, std::vector<std::string>{r.inst.dir.path().string() +
                                                        "/ does not look like an AOL directory: it has no "
                                                        "organize folder."});
    // The three users found before stay in the list, together with the directory and the user
    // chosen from them.
    EXPECT_EQ(setup.Combo1.count(), 3u);
    EXPECT_EQ(r.hub().state.AolDir, expectedDir);
    EXPECT_EQ(r.hub().state.AolUser, "j\xE9r\xF4me");
    EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");
}

}  // namespace
}  // namespace qb::test
