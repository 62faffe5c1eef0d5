/*
 * Checks the way of the settings between an ini file, the hub's state and the controls of its
 * forms, using real files in a temporary directory. loadSettings takes the file's text into
 * hub.state and the main form; saveSetupSettings takes the dialog's controls, with some of the
 * main form's, into the file, and several tests load that file again to compare both ends. Tests
 * share no objects, as each makes its own Fixture. The injected faults are the exception: they are
 * armed outside the Fixture and have to be disarmed before the file is inspected.
 */
#include "shell/SettingsLoad.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FaultInjection.h"
#include "platform/RecordingHost.h"
#include "support/TempDir.h"
#include "ui/forms/Hub.h"

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The order of the members matters: settings takes its path from dir, and hub is built on host and
// settings, so each must be declared after what it uses.
struct Fixture {
    TempDir dir;
    RecordingHost host;
    Settings settings{dir / "quillbay.ini"};
    Hub hub{host, settings};

    void writeIni(const std::string& text) { writeFile(settings.file(), text); }
};

TEST(LoadSettings, FillsTheStateTheCheckBoxesAndTheLabels) {
    Fixture f;
    // Numbers are given with a leading space (Mark) and without one (User), and both forms have to
    // load. In the signature each "</p>" stands for a line break.
    f.writeIni(
        "[Files]\r\nPilot=c:\\pilot\\\r\nAOL=c:\\aol30\\\r\nUser Name=jdoe\r\nAuto=14:30\r\n"
        "[Options]\r\nMark= 1\r\nUser=2\r\nSend Only= 1\r\nReceive Only= 0\r\nDelete Sent= 0\r\n"
        "Purge inbox= 1\r\nMove Sent= 1\r\nSignature=a</p>b</p>c\r\n");
    loadSettings(f.hub);
    const SettingsState& s = f.hub.state;
    EXPECT_EQ(s.PilotDir, "c:\\pilot\\");
    EXPECT_EQ(s.AolDir, "c:\\aol30\\");
    EXPECT_EQ(s.AolUser, "jdoe");
    EXPECT_EQ(s.AutoTime, "14:30");
    EXPECT_EQ(s.MarkOption, 1);
    EXPECT_EQ(s.PilotUserIndex, 2);
    EXPECT_EQ(s.DeleteSentOption, 0);
    EXPECT_EQ(s.PurgeInboxOption, 1);
    EXPECT_EQ(s.MoveSentOption, 1);
    EXPECT_EQ(s.SignatureText, "a\r\nb\r\nc");
    EXPECT_EQ(f.hub.form1.Check3d2.value(), 1);
    EXPECT_EQ(f.hub.form1.Check3d3.value(), 0);
    EXPECT_TRUE(f.hub.form1.Combo4.enabled());
    EXPECT_TRUE(f.hub.form1.Label5.enabled());
    EXPECT_EQ(f.hub.form1.Label2.caption(), "Next Transfer at : 14:30");
}

// A settings file copied with its installation keeps naming the directories beside it,
// wherever the program is started from; every directory ends with its separator.
TEST(LoadSettings, RelativeDirectoriesAreTakenFromTheSettingsFilesFolder) {
    Fixture f;
    const std::string here = f.dir.path().string();
    struct Case {
        std::string stored;
        std::string loaded;
    };
    // A relative path is joined to the settings file's folder and its "." and ".." are resolved.
    // An absolute one gains at most the closing slash. An empty value has to stay empty, as it
    // means no directory is set and must not turn into the folder itself.
    const Case cases[] = {
        {"aol30", here + "/aol30/"},
        {"./data/pilot/", here + "/data/pilot/"},
        {"../shared/aol", f.dir.path().parent_path().string() + "/shared/aol/"},
        {".", here + "/"},
        {"/srv/aol", "/srv/aol/"},
        {"/srv/aol/", "/srv/aol/"},
        {"", ""},
        {"C:\\AOL30\\", "C:\\AOL30\\"},  // for the commands to name, not a directory here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        f.writeIni("[Files]\r\nAOL=" + c.stored + "\r\nPilot=" + c.stored + "\r\n");
        loadSettings(f.hub);
        EXPECT_EQ(f.hub.state.AolDir, c.loaded);
        EXPECT_EQ(f.hub.state.PilotDir, c.loaded);
    }
}

TEST(LoadSettings, WithoutAFileEverythingIsItsDefault) {
    Fixture f;
    // Enabled beforehand, so that finding it disabled below proves the load switched it off.
    f.hub.form1.Combo4.setEnabled(true);
    loadSettings(f.hub);
    EXPECT_EQ(f.hub.state.PilotDir, "");
    EXPECT_EQ(f.hub.state.AutoTime, "");
    EXPECT_EQ(f.hub.state.MarkOption, 0);
    EXPECT_EQ(f.hub.state.SignatureText, "");
    EXPECT_FALSE(f.hub.form1.Combo4.enabled());
    EXPECT_FALSE(f.hub.form1.Label5.enabled());
    EXPECT_EQ(f.hub.form1.Label2.caption(), "No Transfer scheduled");
}

TEST(LoadSettings, BothDirectionsStoredLeavesOnlyReceiveOnly) {
    Fixture f;
    f.writeIni("[Options]\r\nSend Only= 1\r\nReceive Only= 1\r\n");
    loadSettings(f.hub);
    // The two are exclusive: with both stored as 1, Send Only is cleared and Receive Only stays.
    EXPECT_EQ(f.hub.form1.Check3d2.value(), 0);
    EXPECT_EQ(f.hub.form1.Check3d3.value(), 1);
}

TEST(LoadSettings, ANumberBeyondSixteenBitsStopsTheLoadThere) {
    Fixture f;
    // These values differ from the file's, so a setting the load did not reach can be told from
    // one it read. 70000 is over 32767, the most a signed 16-bit number holds: Auto and Mark are
    // taken, while User and the settings loaded after it keep what they had.
    f.hub.state.PilotUserIndex = 5;
    f.hub.state.DeleteSentOption = 1;
    f.hub.state.SignatureText = "old";
    f.hub.form1.Label2.setCaption("Next Transfer at");
    f.writeIni(
        "[Files]\r\nAuto=9:05\r\n[Options]\r\nMark= 1\r\nUser= 70000\r\nSend Only= 1\r\nDelete Sent= 0\r\n"
        "Signature=new\r\n");
    loadSettings(f.hub);
    EXPECT_EQ(f.hub.state.AutoTime, "9:05");
    EXPECT_EQ(f.hub.state.MarkOption, 1);
    EXPECT_EQ(f.hub.state.PilotUserIndex, 5);
    EXPECT_EQ(f.hub.form1.Check3d2.value(), 0);
    EXPECT_EQ(f.hub.state.DeleteSentOption, 1);
    EXPECT_EQ(f.hub.state.SignatureText, "old");
    // The caption is old although Auto was read, since the load stops before it gets to this
    // label.
    EXPECT_EQ(f.hub.form1.Label2.caption(), "Next Transfer at");
}

TEST(LoadSettings, SignatureIsReadBackUpTo999Characters) {
    Fixture f;
    f.writeIni("[Options]\r\nSignature=" + std::string(1200, 'x') + "\r\n");
    loadSettings(f.hub);
    // Of the 1200 characters stored, the last 201 are dropped without any failure.
    EXPECT_EQ(f.hub.state.SignatureText, std::string(999, 'x'));
}

TEST(SaveSetupSettings, WritesTheDialogInItsEncodings) {
    Fixture f;
    Form5& setup = f.hub.form5;
    Form1& main = f.hub.form1;
    setup.Text1.setText("c:\\pilot\\");
    setup.Text2.setText("c:\\aol30\\");
    setup.Combo1.addItem("jdoe");
    setup.Combo1.setListIndex(0);
    setup.Text3.setText("2:30 PM");
    setup.Check3d1.setValue(1);
    setup.Check3d5.setValue(1);
    setup.Check3d4.setValue(1);
    setup.Check3d6.setValue(1);
    setup.Text4.setText("Jo\r\n--\r\nsent by Quillbay");
    main.Combo2.addItem("Ann");
    main.Combo2.addItem("Bob");
    main.Combo2.setListIndex(1);
    // The outline needs more than 150 entries for index 150 to be a valid choice; it is stored as
    // Last Folder.
    for (int i = 0; i < 160; ++i) main.Outline1.addItem("folder " + std::to_string(i), 1);
    main.Outline1.setListIndex(150);

    saveSetupSettings(f.hub);
    // The whole file is compared, so the order of sections and keys, the CR LF ends and the blank
    // line between sections count too. The space before a number is the place of its sign; User is
    // written without it.
    EXPECT_EQ(readFile(f.settings.file()),
              "[Files]\r\nPilot=c:\\pilot\\\r\nAOL=c:\\aol30\\\r\nUser Name=jdoe\r\nAuto=2:30 PM\r\n\r\n"
              "[Options]\r\nMark= 1\r\nUser=1\r\nSend Only= 0\r\nReceive Only= 1\r\nPurge Inbox= 0\r\n"
              "Delete Sent= 0\r\nMove Sent= 1\r\nLoad Unread= 1\r\nSignature=Jo</p>--</p>sent by Quillbay\r\n"
              "\r\n[PFC]\r\nLast Folder= 150\r\n");

    // And back: the state is what the dialog held.
    loadSettings(f.hub);
    EXPECT_EQ(f.hub.state.SignatureText, "Jo\r\n--\r\nsent by Quillbay");
    EXPECT_EQ(f.hub.state.PilotUserIndex, 1);
    EXPECT_EQ(f.hub.state.MoveSentOption, 1);
    EXPECT_EQ(main.Check3d3.value(), 1);
    EXPECT_TRUE(loadUnreadSet(f.settings));
}

// The signature box holds no more than the settings file gives back, counted as it is stored
// (a line break as the four characters "</p>"): what OK saves loads again whole.
TEST(SaveSetupSettings, TheSignatureBoxHoldsWhatLoadsBackWhole) {
    std::string lines;  // "ab" lines: 4 characters typed, 6 stored each
    for (int i = 0; i < 200; ++i) lines += "ab\r\n";
    std::string fitting;  // 166 lines stored in 996 characters, then "ab"; the next break is over
    for (int i = 0; i < 166; ++i) fitting += "ab\r\n";
    fitting += "ab";
    struct Case {
        std::string typed, kept, loaded;
    };
    // In the third case 166 stored lines take 996 characters and "ab" makes 998, so another break
    // would end at 1002, over the 999. The last case shows that the box keeps breaks as typed and
    // that they come back as CR LF.
    const Case cases[] = {
        {std::string(999, 'x'), std::string(999, 'x'), std::string(999, 'x')},
        {std::string(1000, 'x'), std::string(999, 'x'), std::string(999, 'x')},
        {lines, fitting, fitting},
        {"a\nb\rc", "a\nb\rc", "a\r\nb\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        Fixture f;
        f.hub.form5.Text4.setText(c.typed);
        EXPECT_EQ(f.hub.form5.Text4.text(), c.kept);
        saveSetupSettings(f.hub);
        loadSettings(f.hub);
        EXPECT_EQ(f.hub.state.SignatureText, c.loaded);
    }
    // Typed a character at a time, the box stops at the limit too.
    Fixture f;
    f.hub.form5.Text4.setText(std::string(997, 'x'));
    // The break counts as four and would make 1001, so typing stops there and "yz" is dropped with
    // it. Typed alone, "yz" fills the box to exactly 999, and "!" is then refused.
    f.hub.form5.Text4.type("\r\nyz");
    EXPECT_EQ(f.hub.form5.Text4.text(), std::string(997, 'x'));
    f.hub.form5.Text4.type("yz");
    f.hub.form5.Text4.type("!");
    EXPECT_EQ(f.hub.form5.Text4.text(), std::string(997, 'x') + "yz");
}

TEST(SaveSetupSettings, AFailureLeavesTheFileAsItWas) {
    Fixture f;
    const std::string before = "[Files]\r\nPilot=c:\\old\\\r\n\r\n[Options]\r\nMark= 0\r\n";
    f.hub.form5.Text1.setText("c:\\pilot\\");
    f.hub.form5.Check3d1.setValue(1);
    // Fail each file operation of the save in turn: the file keeps every old key, or (once no
    // failure is reached) holds every new one.
    for (long failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        // Written before the fault is armed, so that only operations of the save can be the one
        // that fails, and each round starts from the old file.
        f.writeIni(before);
        faults::armAt(failAt);
        const SettingsWrite saved = saveSetupSettings(f.hub);
        faults::disarm();
        const std::string after = readFile(f.settings.file());
        if (saved) {
            EXPECT_NE(after.find("Pilot=c:\\pilot\\\r\n"), std::string::npos);
            EXPECT_NE(after.find("Mark= 1\r\n"), std::string::npos);
            EXPECT_NE(after.find("Signature="), std::string::npos);
            // At least one round must have failed first, or the loop would have ended without
            // testing a failure.
            EXPECT_GT(failAt, 0);
            break;
        }
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace qb
