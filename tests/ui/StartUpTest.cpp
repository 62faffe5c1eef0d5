// The start-up sequence and the main window's close, on builder installations.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/Cp1252.h"
#include "support/Installation.h"

namespace qb {
namespace {

using test::endsWith;
using test::layOutStandard;
using test::readFile;
using test::Running;
using test::startStandard;

// The Setup dialog as a first-time user fills it: both directories through the file dialogs.
void fillSetupAndConfirm(Running& r) {
    // The answers are taken in the order of the clicks, Pilot first and then AOL; swapped, each
    // dialog would be given the other's directory. Neither program file has to exist, as only the
    // directory part is used.
    r.host.fileAnswers.push_back((r.inst.pilotDir() / "Pilot.exe").string());
    r.host.fileAnswers.push_back((r.inst.aolDir() / "AOL.EXE").string());
    r.setup().Command3d1.click();
    r.setup().Command3d2.click();
    // No screen name is picked by hand: choosing the AOL directory has selected the first store in
    // it, and OK saves that name. The callers therefore find "jdoe" in the settings.
    r.setup().Command3d3.click();
}

// Without a settings file startUp runs the dialog modally and does not return until it is
// answered, so the test plays the user inside onModal. The checks in the callback see the first
// run; those after startUp see the second, which begins once OK has written the settings.
TEST(StartUp, FirstRunShowsTheSetupDialogAndStartsAgainAfterOk) {
    Running r;
    layOutStandard(r.inst);
    int opened = 0;
    r.host.onModal = [&](const std::string& form) {
        // A failing ASSERT leaves only this callback, not the test, so startUp still carries on
        // after it.
        ASSERT_EQ(form, "Form5");
        ++opened;
        // The main window stands empty and disabled behind the dialog.
        EXPECT_TRUE(r.main().visible());
        EXPECT_FALSE(r.main().enabled());
        EXPECT_EQ(r.main().Outline1.count(), 0u);
        // The file comes into being with OK. Up to then its absence is what makes this a first
        // run.
        EXPECT_FALSE(r.settings.exists());
        fillSetupAndConfirm(r);
    };
    r.app.startUp();

    // The second run found the settings that OK wrote and did not ask again.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(r.host.modalRuns, std::vector<std::string>{"Form5"});
    EXPECT_TRUE(r.main().enabled());
    // The splash was shown, topmost, by each of the two runs.
    EXPECT_EQ(r.host.topmost, (std::vector<std::string>{"Form2", "Form2"}));
    EXPECT_TRUE(r.hub().form2.Timer1.enabled());
    // The paths are in lower case because they came through the file dialogs, which also drop the
    // program's name and keep the closing slash.
    EXPECT_EQ(r.settings.readSetting("Files", "Pilot", ""), toLowerCp1252(r.inst.pilotDirText()));
    EXPECT_EQ(r.settings.readSetting("Files", "AOL", ""), toLowerCp1252(r.inst.aolDirText()));
    EXPECT_EQ(r.settings.readSetting("Files", "User Name", ""), "jdoe");
    // The second run filled the main window.
    ASSERT_GE(r.main().Outline1.count(), 2u);
    EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");
    EXPECT_EQ(r.main().Combo2.items(), (std::vector<std::string>{"Jo Doe", "Ann Lee"}));
    EXPECT_EQ(r.main().Combo2.text(), "Jo Doe");
    EXPECT_EQ(r.main().Outline1.listIndex(), 0);
    // The first folder, Mail, is selected by the start-up, and its four messages are listed, the
    // read one among them.
    EXPECT_EQ(r.main().List11.count(), 4u);
    EXPECT_EQ(r.main().Label2.caption(), "No Transfer scheduled");
    EXPECT_FALSE(r.main().Frame1.visible());
    // The last pointer set has to be the default one, or the user would be left with a busy
    // pointer after the start.
    EXPECT_EQ(r.host.pointers.back(), MousePointer::Default);
    EXPECT_TRUE(r.main().Shape1.visible());  // the Pilot Settings page
}

TEST(StartUp, LeavingTheFirstRunSetupWithoutOkEndsTheProgramAndWritesNothing) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel");
        Running r;
        layOutStandard(r.inst);
        r.host.onModal = [&](const std::string&) {
            if (byCloseBox) {
                r.setup().close();
            } else {
                r.setup().Command3d4.click();
            }
        };
        // The end of the program reaches the test as an exception that unwinds startUp, so the
        // line after the call runs only if the program failed to end. Leaving the dialog is no
        // error: the status is 0 both in the exception and at the host.
        try {
            r.app.startUp();
            ADD_FAILURE() << "the start-up went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        EXPECT_EQ(r.host.endedWith, 0);
        EXPECT_EQ(r.host.modalRuns, std::vector<std::string>{"Form5"});
        EXPECT_FALSE(r.settings.exists());
    }
}

// The words for a store that exists but cannot be opened. A store that is not there gets a message
// of its own, as the next test checks, because closing the AOL application would not help with
// that.
std::string accessMessageFor(const std::string& user) {
    return "You must close the AOL application or select another AOL user before using Quillbay.\n(\"" +
           user + "\" is currently selected in Quillbay)";
}

// Each case names a store that cannot be found for a different reason. The program must say which,
// offer the Setup dialog instead of ending, and start again on what the dialog saved.
TEST(StartUp, AMailStoreThatIsNotThereIsReportedAndTheSetupDialogMendsIt) {
    struct Case {
        const char* what;
        std::string aolDir;  // empty: the installation's
        std::string user;
        std::string message;  // "DIR" stands for the AOL directory
        const char* advice;   // what the advice names
    };
    const std::vector<Case> cases{
        {"a screen name without a store", "", "nobody",
         "The mail store of the AOL user \"nobody\" is not in DIRorganize/.", "AOL User :"},
        {"no screen name", "", "", "No AOL user is chosen.", "AOL User :"},
        {"an AOL directory that is gone", "/nonexistent/aol/", "jdoe",
         "The AOL directory /nonexistent/aol/ is not there.", "AOL Directory"},
        {"an organize folder without a store", "EMPTY", "", "The AOL directory DIR holds no mail store.",
         "AOL Directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Running r;
        layOutStandard(r.inst);
        // An empty aolDir stands for the installation's own directory, and "EMPTY" is a marker
        // replaced just below by a directory whose organize folder has nothing in it.
        std::string aolDir = c.aolDir.empty() ? r.inst.aolDirText() : c.aolDir;
        if (c.aolDir == "EMPTY") {
            // Joining an empty name gives the path its closing slash. The setting is stored with
            // one, and the message quotes the directory as stored.
            aolDir = (r.inst.dir / "bare" / "").string();
            std::filesystem::create_directories(r.inst.dir / "bare" / "organize");
        }
        // Written by hand because writeSettings puts in the installation's own AOL directory,
        // which is the very value these cases change.
        test::writeFile(r.inst.iniPath(), "[Files]\r\nPilot=" + r.inst.pilotDirText() + "\r\nAOL=" + aolDir +
                                              "\r\nUser Name=" + c.user + "\r\n");
        // The match minds case, so the word "directory" in the message is left alone. In the first
        // case "DIRorganize/" becomes the AOL path followed by "organize/", with the slash coming
        // from the path itself.
        const std::string message = std::regex_replace(c.message, std::regex("DIR"), aolDir);
        r.host.onModal = [&](const std::string& form) {
            ASSERT_EQ(form, "Form5");
            // Its own words came first (not the AOL client's), and nothing ended the program.
            EXPECT_EQ(r.host.messages, std::vector<std::string>{message});
            ASSERT_EQ(r.host.advice.size(), 1u);
            EXPECT_NE(r.host.advice[0].find(c.advice), std::string::npos) << r.host.advice[0];
            EXPECT_FALSE(r.host.endedWith.has_value());
            fillSetupAndConfirm(r);
        };
        r.app.startUp();
        EXPECT_EQ(r.host.modalRuns, std::vector<std::string>{"Form5"});
        // Still the one message from before the dialog: the second run found the store and had
        // nothing to report.
        EXPECT_EQ(r.host.messages.size(), 1u);
        EXPECT_EQ(r.settings.readSetting("Files", "User Name", ""), "jdoe");
        EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");
        EXPECT_TRUE(r.main().enabled());
    }
}

TEST(StartUp, AMailStoreHeldOpenStillEndsTheProgramAfterTheMessage) {
    Running r;
    layOutStandard(r.inst);
    r.inst.writeSettings("jdoe");
    // Plays another program that has the store open and lets nobody else write to it. The object
    // lives to the end of the test, so the store stays held for the whole of startUp.
    const BinaryFile held(r.inst.aolDir() / "organize" / "jdoe", OpenMode::ReadWrite, ShareMode::DenyWrite);
    EXPECT_THROW(r.app.startUp(), ProgramEnd);
    EXPECT_EQ(r.host.messages, std::vector<std::string>{accessMessageFor("jdoe")});
    // The store is where the settings say, so the Setup dialog is not offered.
    EXPECT_TRUE(r.host.modalRuns.empty());
    // Under it: the file that could not be opened, and the way to another user from outside.
    ASSERT_EQ(r.host.causes.size(), 1u);
    EXPECT_NE(r.host.causes[0].find((r.inst.aolDir() / "organize" / "jdoe").string()), std::string::npos);
    ASSERT_EQ(r.host.advice.size(), 1u);
    EXPECT_NE(r.host.advice[0].find("quillbay-cli config set aol-user"), std::string::npos);
}

// A settings file saved as UTF-16 is no installation without settings: the program says so and
// stops, leaving the file as it is, rather than start on the defaults or offer the Setup dialog.
TEST(StartUp, ASettingsFileThatCannotBeReadStopsTheProgramSayingWhy) {
    Running r;
    layOutStandard(r.inst);
    // The two bytes are the mark that opens little-endian UTF-16 text. The loop below adds a zero
    // byte after each character, which is the right encoding as long as the text, path included,
    // is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (const char c : "[Files]\r\nPilot=" + r.inst.pilotDirText() + "\r\n") utf16 += {c, '\0'};
    test::writeFile(r.inst.iniPath(), utf16);
    try {
        r.app.startUp();
        ADD_FAILURE() << "the start-up went on";
    } catch (const ProgramEnd& end) {
        // Status 1, against the 0 of a user who leaves the Setup dialog: this end is a failure.
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(r.host.messages,
              std::vector<std::string>{"Quillbay cannot read the settings file " + r.inst.iniPath().string() +
                                       ": it is UTF-16 text; save it as ANSI or UTF-8.\n"
                                       "It stops rather than start without its settings."});
    EXPECT_TRUE(r.host.modalRuns.empty());
    // Compared byte for byte, so neither a conversion nor a rewrite with defaults would pass.
    EXPECT_EQ(readFile(r.inst.iniPath()), utf16);
}

TEST(StartUp, LoadUnreadPutsTheUnreadMessagesOnTheTransferList) {
    Running r;
    const auto store = layOutStandard(r.inst);
    r.inst.writeSettings("jdoe", "[Options]\r\nLoad Unread= 1\r\n");
    r.app.startUp();
    EXPECT_TRUE(r.host.modalRuns.empty());
    const Form1& main = r.main();
    // Mail holds four messages in the order Lunch, Budget, Minutes, Trip. Minutes is read, so
    // three are carried over and the others keep their order.
    ASSERT_EQ(main.List13.count(), 3u);
    EXPECT_TRUE(endsWith(main.List13.item(0), "Lunch"));
    EXPECT_TRUE(endsWith(main.List13.item(1), "Budget"));
    EXPECT_TRUE(endsWith(main.List13.item(2), "Trip"));
    // List14 runs alongside List13: each row holds, as decimal text, the key of the message shown
    // in the same row. The two must stay in step, row for row.
    EXPECT_EQ(main.List14.items(),
              (std::vector<std::string>{std::to_string(store.builder.keyOf(store.lunch)),
                                        std::to_string(store.builder.keyOf(store.budget)),
                                        std::to_string(store.builder.keyOf(store.trip))}));
    EXPECT_EQ(main.Label6.caption(), "3");
    // Putting messages on the transfer list takes none out of the folder's list, and no row is
    // left selected there.
    EXPECT_EQ(main.List11.count(), 4u);
    EXPECT_EQ(main.List11.selectedCount(), 0u);
    EXPECT_EQ(main.List13.topIndex(), 0);
}

TEST(StartUp, LoadUnreadWithoutAnAolDirectoryDoesNothing) {
    Running r;
    layOutStandard(r.inst);
    test::writeFile(r.inst.iniPath(), "[Files]\r\nPilot=" + r.inst.pilotDirText() +
                                          "\r\nAOL=\r\nUser Name=jdoe\r\n[Options]\r\nLoad Unread= 1\r\n"
                                          "Mark= 1\r\nPurge Inbox= 1\r\nMove Sent= 1\r\n");
    r.app.startUp();
    EXPECT_TRUE(r.host.modalRuns.empty());
    // An empty AOL directory counts as not set rather than as gone. Unlike a path that does not
    // exist, it brings neither a message nor the Setup dialog.
    EXPECT_TRUE(r.host.messages.empty());
    EXPECT_FALSE(r.host.endedWith.has_value());
    EXPECT_EQ(r.main().Outline1.count(), 0u);
    EXPECT_EQ(r.main().List13.count(), 0u);
    // The Pilot side is loaded independently of the mail store, so both users are listed.
    EXPECT_EQ(r.main().Combo2.count(), 2u);
    // Without a store to show, the option boxes still show the stored options.
    EXPECT_EQ(r.main().Check3d5.value(), 1);
    EXPECT_EQ(r.main().Check3d7.value(), 1);
    EXPECT_EQ(r.main().Check3d4.value(), 1);
    EXPECT_EQ(r.main().Check3d6.value(), 0);
    // Combo4 follows the stored Move Sent option, just as it follows the click on that box in the
    // Setup dialog.
    EXPECT_TRUE(r.main().Combo4.enabled());
}

TEST(StartUp, ASplashClickedAwayEarlyLetsTheStartUpGoOn) {
    Running r;
    layOutStandard(r.inst);
    r.inst.writeSettings("jdoe");
    // The callback runs when the start-up lets events through, so the click lands in the middle of
    // startUp. The test for visible() keeps later calls from clicking a splash that has gone.
    r.host.onDoEvents = [&] {
        if (r.hub().form2.visible()) r.hub().form2.Image1.click();
    };
    r.app.startUp();
    // Once clicked away the splash has to stay unloaded; the remaining steps of the start-up must
    // not bring it back.
    EXPECT_FALSE(r.hub().form2.loaded());
    EXPECT_TRUE(r.host.modalRuns.empty());
    EXPECT_EQ(r.main().Outline1.item(0).text, "Mail");
    EXPECT_EQ(r.main().Combo2.text(), "Jo Doe");
}

TEST(StartUp, ACategoryIndexOfTwoDigitsChosenOnTheMainWindowComesBack) {
    Running r;
    layOutStandard(r.inst);
    auto memos = test::standardMemoPad("JoDoe");
    // The standard categories take the indexes up to 3, so "Cat4" lands at 4 and "Cat12" at 12.
    // The number in the name then shows whether the right entry came back.
    for (int k = 4; k <= 13; ++k) memos.addCategory("Cat" + std::to_string(k), "C" + std::to_string(k));
    r.inst.writeMemoPad("JoDoe", memos);
    r.inst.writeSettings("jdoe");
    r.app.startUp();
    r.main().Combo1.userClick(12);
    // The click stores the index at once, before the window closes. With the sign's space the
    // value is three characters long; a reader taking only the first two would get " 1" and
    // restore index 1.
    EXPECT_EQ(r.settings.readSetting("Jo Doe", "inbox", ""), " 12");
    r.main().close();

    // This second program is given only a copy of the settings, whose absolute paths lead to the
    // first one's directories. The first must therefore stay alive, as its temporary directory
    // holds the stores read here.
    Running again;
    test::writeFile(again.inst.iniPath(), readFile(r.inst.iniPath()));
    again.app.startUp();
    EXPECT_EQ(again.main().Combo1.listIndex(), 12);
    EXPECT_EQ(again.main().Combo1.text(), "Cat12");
}

// The counterpart of the Load Unread tests: the same store without the option. The folder's four
// messages are listed, but nothing reaches the transfer list.
TEST(StartUp, WithoutLoadUnreadNothingIsSelected) {
    Running r;
    layOutStandard(r.inst);
    r.inst.writeSettings("jdoe");
    r.app.startUp();
    EXPECT_EQ(r.main().List13.count(), 0u);
    EXPECT_EQ(r.main().List11.count(), 4u);
}

TEST(StartUp, TheLastFolderIsRestoredWithAThreeDigitIndex) {
    Running r;
    layOutStandard(r.inst);
    samples::PfcBuilder big;
    samples::PfcRef folder105 = 0;
    for (int i = 0; i < 120; ++i) {
        // The folders are added to the root in order, so a folder's number is also its row in the
        // outline and "Folder 105" is row 105.
        const auto f = big.addFolder(samples::PfcBuilder::kRoot, "Folder " + std::to_string(i));
        if (i == 105) folder105 = f;
    }
    big.addMail(folder105, "fay@aol.com", "jdoe", "Found it", "Deep in the tree.", '$');
    big.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                           samples::PfcBuilder::kIncomingEnglish);
    big.addFlashMailFolder(samples::PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                           samples::PfcBuilder::kOutgoingEnglish);
    r.inst.writeStore("jdoe", big);
    // The index is stored with its leading space, as " 105". Losing the last digit would open
    // folder 10 instead.
    r.inst.writeSettings("jdoe", "[PFC]\r\nLast Folder= 105\r\n");
    r.app.startUp();
    EXPECT_EQ(r.main().Outline1.listIndex(), 105);
    EXPECT_EQ(r.main().Label8.caption(), " Folder 105");
    // The only message of the whole store lies in folder 105, so this one row proves that the
    // folder was opened and not merely highlighted.
    ASSERT_EQ(r.main().List11.count(), 1u);
    EXPECT_TRUE(endsWith(r.main().List11.item(0), "Found it"));
}

TEST(MainWindow, OpensWhereItWasClosed) {
    struct Case {
        const char* stored;
        int left;
        int top;
    };
    // With nothing stored the window opens at its default place, 150 and 1095. A stored text that
    // is no number counts as 0, not as the default, and leaves the other coordinate alone: "high"
    // gives top 0 while left is still 2000.
    for (const Case c :
         {Case{"", 150, 1095}, Case{"[Main Window]\r\nTop= 1000\r\nLeft= 12000\r\n", 12000, 1000},
          Case{"[Main Window]\r\nTop=high\r\nLeft= 2000\r\n", 2000, 0}}) {
        Running r;
        layOutStandard(r.inst);
        r.inst.writeSettings("jdoe", c.stored);
        r.app.startUp();
        EXPECT_EQ(r.main().left(), c.left) << c.stored;
        EXPECT_EQ(r.main().top(), c.top) << c.stored;
    }
}

TEST(MainWindow, CloseWritesFolderUserPositionAndTheViewerNeverOpened) {
    Running r;
    layOutStandard(r.inst);
    r.inst.writeSettings("jdoe");
    r.app.startUp();
    // Folder, user and position are all moved off their starting values, so the file can hold the
    // expected ones only if the close wrote what is current.
    r.main().Outline1.userClick(1);
    r.main().Combo2.userClick(1);
    r.main().move(12000, 900);
    r.main().close();

    const std::string ini = readFile(r.inst.iniPath());
    // Searched with section and key together, so the value has to stand directly under its own
    // heading. The folder index carries the sign's space; the user's index below is stored without
    // one.
    EXPECT_NE(ini.find("[PFC]\r\nLast Folder= 1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("User=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Main Window]\r\nTop= 900\r\nLeft= 12000\r\n"), std::string::npos) << ini;
    // The viewer was not opened in this run, yet its place and size are written with usable values
    // rather than zeros or nothing.
    EXPECT_NE(ini.find("[Viewer Window]\r\nTop= 1710\r\nLeft= 2100\r\nHeight= 4800\r\nWidth= 8550\r\n"),
              std::string::npos)
        << ini;
    // Closing the main window must leave none of the program's forms loaded, the splash included.
    EXPECT_FALSE(r.main().loaded());
    EXPECT_FALSE(r.hub().form3.loaded());
    EXPECT_FALSE(r.hub().form5.loaded());
    EXPECT_FALSE(r.hub().form2.loaded());
    EXPECT_TRUE(r.main().Frame1.visible());

    // The next start puts the window back there, Left stored as " 12000".
    Running again;
    layOutStandard(again.inst);
    test::writeFile(again.inst.iniPath(), ini);
    again.app.startUp();
    EXPECT_EQ(again.main().left(), 12000);
    EXPECT_EQ(again.main().top(), 900);
    EXPECT_EQ(again.main().Outline1.listIndex(), 1);
    // The stored "User=1" counts from 0, so it selects the second user of the list.
    EXPECT_EQ(again.main().Combo2.text(), "Ann Lee");
}

}  // namespace
}  // namespace qb
