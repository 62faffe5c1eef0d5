// The Setup dialog opened from the main window: its fill, its file dialogs, OK and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "support/Installation.h"

namespace qb {
namespace {

using test::endsWith;
using test::layOutStandard;
using test::readFile;
using test::Running;
using test::startStandard;

// Puts the named folder at the root ahead of the two FlashMail folders, so the name is what the
// first outline row shows. Two stores built here can be told apart by that row alone; the folder
// holds no messages.
samples::PfcBuilder storeWithFolder(const std::string& name) {
    samples::PfcBuilder b;
    b.addFolder(samples::PfcBuilder::kRoot, name);
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                         samples::PfcBuilder::kIncomingEnglish);
    b.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                         samples::PfcBuilder::kOutgoingEnglish);
    return b;
}

// Before the dialog opens, the main window, the state in memory and the settings file are made to
// differ, so each value checked shows which of them the dialog was filled from.
TEST(SetupDialog, OpensOnTheCurrentOptionsOverTheNormalOutline) {
    Running r;
    startStandard(r, "[Options]\r\nMark= 1\r\nPurge Inbox= 1\r\n[Files]\r\nAuto=14:30\r\n");
    Form1& main = r.main();
    main.Label15.click();      // Main Controls page
    main.Check3d3.click();     // Receive Only, on the main window only
    main.Check3d7.click();     // Purge InBox category off: the state changes, the file does not
    main.Command3d13.click();  // outline grown
    // Guards the later check: had the outline never grown, finding it at its normal size after the
    // dialog opened would prove nothing.
    ASSERT_TRUE(main.outlineGrown());

    main.Command3d12.click();
    Form5& setup = r.setup();
    EXPECT_TRUE(setup.visible());
    // Opened from the main window the dialog does not run modally, so control returns here while
    // it is still on screen. What holds the main window off meanwhile is that its START and Setup
    // buttons are disabled.
    EXPECT_TRUE(r.host.modalRuns.empty());
    EXPECT_EQ(r.host.topmost.back(), "Form5");
    EXPECT_FALSE(main.Command3d11.enabled());
    EXPECT_FALSE(main.Command3d12.enabled());
    EXPECT_FALSE(main.outlineGrown());
    EXPECT_FALSE(main.mainControlsPageShowing());

    EXPECT_EQ(setup.Text1.text(), r.inst.pilotDirText());
    EXPECT_EQ(setup.Text2.text(), r.inst.aolDirText());
    // The two forms number their boxes differently: Receive Only is Check3d3 on the main window
    // and Check3d5 here, Purge InBox is Check3d7 there and Check3d3 here.
    EXPECT_EQ(setup.Check3d5.value(), 1);  // Receive Only as on the main window
    EXPECT_EQ(setup.Check3d7.value(), 0);
    EXPECT_EQ(setup.Check3d1.value(), 1);  // Mark from the settings state
    EXPECT_EQ(setup.Check3d3.value(), 0);  // the state, not the file
    EXPECT_EQ(r.settings.readSetting("Options", "Purge Inbox", ""), " 1");
    EXPECT_EQ(setup.Combo1.items(), std::vector<std::string>{"jdoe"});
    EXPECT_EQ(setup.Combo1.listIndex(), 0);
    EXPECT_EQ(setup.Text3.text(), "14:30");
    // SetupState reads 2 while the dialog stands open from the main window; the test that cancels
    // it finds 1 afterwards.
    EXPECT_EQ(r.hub().SetupState, 2);
}

// "JDoe" matches the entry "jdoe" at index 1 only when its case is lowered first; "gone" matches
// nothing and falls back to index 0.
TEST(SetupDialog, SelectsTheStoredScreenNameInLowerCaseOrElseTheFirst) {
    for (const auto& [stored, expected] :
         std::vector<std::pair<std::string, int>>{{"JDoe", 1}, {"gone", 0}}) {
        Running r;
        startStandard(r, "[Files]\r\nAuto=14:30\r\n");
        // The second store is written after the start and under a capital name, so its entry "ann"
        // shows that the dialog reads the folder when it opens and lowers the names.
        r.inst.writeStore("Ann", storeWithFolder("Ann's mail"));
        r.hub().state.AolUser = stored;
        r.main().Command3d12.click();
        EXPECT_EQ(r.setup().Combo1.items(), (std::vector<std::string>{"ann", "jdoe"}));
        EXPECT_EQ(r.setup().Combo1.listIndex(), expected) << stored;
        EXPECT_EQ(r.setup().Text3.text(), "14:30");
        // Filling the list is no choice of the user: the main window keeps its store.
        EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");
    }
}

TEST(SetupDialog, WithoutAnAolDirectoryTheOtherFieldsFillAndEditsSurviveRepaints) {
    Running r;
    startStandard(r);
    // Only the state in memory is cleared; the program has already started with a valid directory,
    // so just the dialog's fill meets the empty one.
    r.hub().state.AolDir.clear();
    r.hub().state.SignatureText = "Jo\r\nDoe";
    r.main().Command3d12.click();
    EXPECT_TRUE(r.setup().Combo1.empty());
    EXPECT_EQ(r.setup().Text1.text(), r.inst.pilotDirText());
    EXPECT_EQ(r.setup().Text4.text(), "Jo\r\nDoe");
    r.setup().Text3.type("7:00");
    // A paint after the first must not fill the fields again, or the time from the state would
    // replace the typed "7:00".
    r.setup().paint();
    EXPECT_EQ(r.setup().Text3.text(), "7:00");
}

TEST(SetupDialog, AnOrganizeFolderWithoutFilesListsNoUserAndOkStoresAnEmptyName) {
    Running r;
    startStandard(r);
    const auto aol = r.inst.dir / "aol25";
    std::filesystem::create_directories(aol / "organize" / "jdoe");  // a directory is no mail store
    r.hub().state.AolDir = aol.string() + "/";
    r.main().Command3d12.click();
    EXPECT_TRUE(r.setup().Combo1.empty());
    EXPECT_EQ(r.setup().Combo1.listIndex(), -1);
    r.setup().Command3d3.click();
    EXPECT_EQ(r.settings.readSetting("Files", "AOL", ""), aol.string() + "/");
    // The default "unset" tells a key that was stored empty from one that was never written.
    EXPECT_EQ(r.settings.readSetting("Files", "User Name", "unset"), "");
}

TEST(SetupDialog, PilotDialogTakesTheChosenDirectoryInLowerCaseWhenItHoldsTheUsers) {
    Running r;
    startStandard(r);
    Form5& setup = r.setup();
    r.main().Command3d12.click();
    // With nothing queued in fileAnswers the host plays a user who cancels. A choice is queued
    // just before the click that takes it.
    setup.Command3d1.click();  // cancelled
    EXPECT_EQ(setup.Text1.text(), r.inst.pilotDirText());
    ASSERT_EQ(r.host.fileDialogs.size(), 1u);
    EXPECT_EQ(r.host.fileDialogs[0].title, "Pilot Desktop Program Location");
    EXPECT_TRUE(r.host.fileDialogs[0].chooseDirectory);
    // Until a choice is made it opens in the directory set now.
    EXPECT_EQ(r.host.fileDialogs[0].fileName, r.inst.pilotDirText() + "pilot.exe");
    EXPECT_EQ(r.host.fileDialogs[0].filter, "*.exe|*.exe");

    // A copy from a Windows disk: the users file in capitals, the answer a program in it.
    const auto old = r.inst.dir / "Old Disk" / "PILOT";
    std::filesystem::create_directories(old);
    test::writeFile(old / "USERS.DAT", "");
    // No PILOT.EXE is created: the program named in the answer need not exist, since the check is
    // for the users file beside it, here found in capitals.
    r.host.fileAnswers.push_back((old / "PILOT.EXE").string());
    setup.Command3d1.click();
    EXPECT_EQ(setup.Text1.text(), toLowerCp1252(old.string()) + "/");
    EXPECT_EQ(r.hub().state.PilotDir, r.inst.pilotDirText());  // only OK changes it
    EXPECT_TRUE(r.host.messages.empty());

    // A directory without users: said so, and nothing changes; the dialog opens there again.
    const std::string elsewhere = r.inst.dir.path().string() + "/";
    // The root of the test directory has a users.dat only one level down, in the pilot directory.
    // It is refused, so the check looks at the chosen directory itself and not below it.
    r.host.fileAnswers.push_back(elsewhere);
    setup.Command3d1.click();
    EXPECT_EQ(setup.Text1.text(), toLowerCp1252(old.string()) + "/");
    EXPECT_EQ(r.host.messages,
              std::vector<std::string>{
                  elsewhere + " does not look like a Pilot Desktop directory: it has no users.dat file, nor "
                              "the MemoDB.pdb or MemosDB-PMem.pdb of a J-Pilot directory."});
    setup.Command3d1.click();
    // The clicks so far were cancelled, accepted, refused and cancelled, which makes four. Index 3
    // is the one after the refusal, and it opened in the refused directory although Text1 still
    // shows the accepted one.
    ASSERT_EQ(r.host.fileDialogs.size(), 4u);
    EXPECT_EQ(r.host.fileDialogs[3].fileName, elsewhere);

    // J-Pilot's directory holds its memo database instead.
    const auto jpilot = r.inst.dir / ".jpilot";
    std::filesystem::create_directories(jpilot);
    test::writeFile(jpilot / "MemoDB.pdb", "");
    r.host.fileAnswers.push_back(jpilot.string() + "/");
    setup.Command3d1.click();
    EXPECT_EQ(setup.Text1.text(), toLowerCp1252(jpilot.string()) + "/");
    // Still the single message of the refused directory; accepting the J-Pilot one added none.
    EXPECT_EQ(r.host.messages.size(), 1u);
}

TEST(SetupDialog, ChoosingAnotherAolInstallationAndUserShowsTheirFoldersAtOnce) {
    Running r;
    startStandard(r);
    const auto other = r.inst.dir / "AOL40";
    std::filesystem::create_directories(other / "organize");
    storeWithFolder("Kim's mail").write(other / "organize" / "Kim");
    storeWithFolder("Lee's mail").write(other / "organize" / "Lee");
    // Taken before the dialog opens, so the comparisons below cover the directory choice, the user
    // choice and Cancel.
    const std::string iniBefore = readFile(r.inst.iniPath());

    r.main().Command3d12.click();
    r.host.fileAnswers.push_back((other / "AOL.EXE").string());
    r.setup().Command3d2.click();
    // The state now holds a path in lower case while the directory on disk is "AOL40". The folders
    // are expected all the same, so finding the store must not depend on the case of the path.
    const std::string otherDir = toLowerCp1252(other.string() + "/");
    EXPECT_EQ(r.setup().Text2.text(), otherDir);
    EXPECT_EQ(r.hub().state.AolDir, otherDir);
    EXPECT_EQ(r.setup().Combo1.items(), (std::vector<std::string>{"kim", "lee"}));
    // No user has been clicked yet: choosing the directory selects the first name, "kim", and
    // fills the main window from that store.
    EXPECT_EQ(r.main().Outline1.item(0).text, "Kim's mail");

    // userClick plays a choice by the user. Unlike the selection made while the list is filled on
    // opening, it changes the state and the main window's outline.
    r.setup().Combo1.userClick(1);
    EXPECT_EQ(r.hub().state.AolUser, "lee");
    EXPECT_EQ(r.main().Outline1.item(0).text, "Lee's mail");
    EXPECT_EQ(r.main().Outline1.listIndex(), 0);
    EXPECT_EQ(readFile(r.inst.iniPath()), iniBefore);  // the file waits for OK

    // Cancel keeps the file and undoes nothing of the running program.
    r.setup().Command3d4.click();
    EXPECT_FALSE(r.setup().loaded());
    EXPECT_EQ(readFile(r.inst.iniPath()), iniBefore);
    EXPECT_EQ(r.main().Outline1.item(0).text, "Lee's mail");
    EXPECT_TRUE(r.main().Command3d11.enabled());
    EXPECT_TRUE(r.main().Command3d12.enabled());
    EXPECT_EQ(r.hub().SetupState, 1);
}

TEST(SetupDialog, OkRefusesATransferTimeThatIsNoTimeOfDayAndKeepsTheDialogOpen) {
    Running r;
    startStandard(r);
    r.main().Command3d12.click();
    const std::string iniBefore = readFile(r.inst.iniPath());
    // Three ways to be no time: both numbers out of range, a word, and "14:60", where only the
    // minute is one too high.
    for (const char* time : {"25:99", "noon", "14:60"}) {
        SCOPED_TRACE(time);
        r.host.messages.clear();
        r.host.advice.clear();
        r.setup().Text3.setText(time);
        r.setup().Command3d3.click();
        EXPECT_EQ(r.host.messages, std::vector<std::string>{"\"" + std::string(time) +
                                                            "\" is no time of day: nothing was saved."});
        ASSERT_EQ(r.host.advice.size(), 1u);
        EXPECT_NE(r.host.advice[0].find("Automatic Transfer"), std::string::npos);
        EXPECT_TRUE(r.setup().loaded());
        EXPECT_EQ(readFile(r.inst.iniPath()), iniBefore);
        EXPECT_NE(r.main().Label2.caption(), "Next Transfer at : " + std::string(time));
    }
    // Mended, or emptied, it is saved as typed.
    for (const char* time : {"2:30 PM", ""}) {
        r.host.messages.clear();
        // The first time round the dialog is still open from the last refusal; OK then closes it,
        // so the second time it has to be opened again.
        if (!r.setup().loaded()) r.main().Command3d12.click();
        r.setup().Text3.setText(time);
        r.setup().Command3d3.click();
        EXPECT_TRUE(r.host.messages.empty());
        EXPECT_FALSE(r.setup().loaded());
        // The text is stored as typed, "2:30 PM" and not 14:30. The default "?" shows that the
        // emptied time was written as an empty value rather than left out.
        EXPECT_EQ(r.settings.readSetting("Files", "Auto", "?"), time);
    }
}

TEST(SetupDialog, OkFromTheMainWindowReloadsAndKeepsTheCategoryChoices) {
    Running r;
    startStandard(r);
    Form1& main = r.main();
    // Both categories are chosen before the dialog opens. OK reloads the main window and its
    // lists, and the same indexes, 1 and 2, must stand there afterwards.
    main.Combo1.userClick(1);
    main.Combo3.userClick(2);
    main.Command3d12.click();
    r.setup().Text3.type("9:05");
    r.setup().Check3d4.click();  // Move sent mail: the SentMail list at once
    EXPECT_TRUE(main.Combo4.enabled());
    r.setup().Command3d3.click();

    EXPECT_FALSE(r.setup().loaded());
    EXPECT_TRUE(main.Command3d11.enabled());
    EXPECT_EQ(main.Label2.caption(), "Next Transfer at : 9:05");
    EXPECT_EQ(r.hub().state.AutoTime, "9:05");
    EXPECT_EQ(r.hub().state.MoveSentOption, 1);
    EXPECT_EQ(main.Combo1.listIndex(), 1);
    EXPECT_EQ(main.Combo3.listIndex(), 2);
    EXPECT_EQ(main.Combo2.text(), "Jo Doe");
    EXPECT_EQ(r.settings.readSetting("Files", "Auto", ""), "9:05");
    // Numbers are stored with a place for the sign, so 1 reads back as " 1" and -1 as "-1"; the
    // time is text and has no such space.
    EXPECT_EQ(r.settings.readSetting("Options", "Move Sent", ""), " 1");
    EXPECT_EQ(r.settings.readSetting("Jo Doe", "HotSync", ""), "-1");
    // Opened again, it fills afresh from the new state.
    main.Command3d12.click();
    EXPECT_EQ(r.setup().Text3.text(), "9:05");
    EXPECT_EQ(r.setup().Check3d4.value(), 1);
}

}  // namespace
}  // namespace qb
