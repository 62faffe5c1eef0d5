// The Pilot Desktop readers and the memo store operations on damaged users.dat and memopad.dat
// files: no crash, no hang, no write by a reader, and a merge that either completes or leaves
// the memo file exactly as it was.
#include <gtest/gtest.h>

#include <iostream>

#include "Damage.h"
#include "Files.h"
#include "Sweep.h"
#include "pilot/MemoCategories.h"
#include "pilot/MemoIndex.h"
#include "pilot/MemoMerge.h"
#include "pilot/PilotUsers.h"
#include "pilot/format/MemoConduit.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/MemoTitle.h"
#include "pilot/format/NewMemoRecord.h"
#include "pilot/format/UsersDat.h"
#include "platform/RecordingHost.h"
#include "samples/MemoPadBuilder.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

namespace qb::sweep {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using samples::UsersDatUser;

// The first user's directory, PilotA, is also the one that PilotDesktop creates on disk and that
// readMemos and the merge name, so they must change together.
std::string usersFixture() {
    return UsersDatBuilder()
        .addUser(UsersDatUser{"Anne Leroux", "PilotA", 1, 40})
        .addUser("Bernard", "LedouxB", 0)
        .addUser("Claire", "ClaireM")
        .build();
}

// Category 2 holds a memo with a to: line, one without a recipient and one added with a third
// argument of 4. The runs of 254 and 300 letters lie either side of 255, the most a single byte
// can hold, and \xE9 is a byte beyond ASCII.
std::string memoFixture() {
    return MemoPadBuilder("PilotA")
        .setShowHeader(std::string(20, 'h'))
        .addCategory("InBox", "In")
        .addCategory("OutBox", "Out")
        .addCategory("SentMail", "Sent")
        .addMemo("Shopping\r\nbread, cheese", 0)
        .addMemo("to: bob.hale\r\nsubject: Lunch\r\n\r\nNoon at the caf\xE9?", 2)
        .addMemo("sujet: sans destinataire\r\n\r\nrien", 2)
        .addMemo("gone", 2, 4)
        .addMemo(std::string(254, 'a'), 1)
        .addMemo(std::string(300, 'b'), 1, 2)
        .build();
}

pilot::ByteView bytesOf(const std::string& s) { return pilot::bytesOf(s); }

void readUsers(Sweep& sweep, const std::string& bytes) {
    const auto list = pilot::parseUsersDat(bytesOf(bytes));
    // One byte counts to 255 at most, so a list of 256 users cannot match any announced count.
    if (list.users.size() > 255) sweep.fail("more users than the count byte can announce");
    for (const auto& user : list.users) {
        // A user without an action is accepted. An action that is found must be an offset below
        // the size: in a file of 100 bytes, 99 passes and 100 fails.
        const auto action = pilot::findMemoConduitAction(bytesOf(bytes), user.directory);
        if (action && *action >= bytes.size()) sweep.fail("the conduit action lies outside the file");
    }
}

void readMemos(Sweep& sweep, const std::string& bytes) {
    const auto data = bytesOf(bytes);
    pilot::MemoFileLayout layout;
    // Without a layout there is no offset to read records from, so a FileError here ends the
    // check, already noted by step(). readMemoRecords below stands outside a step, and its
    // FileError goes up to the caller.
    if (!sweep.step([&] { layout = pilot::readMemoFileLayout(data, "PilotA"); })) return;
    // The sum may equal the size: in a file of 100 bytes an offset of 97 passes and 98 fails.
    if (layout.countOffset + 3 > bytes.size()) sweep.fail("the field count lies outside the file");
    for (const auto& r : pilot::readMemoRecords(data, layout.firstTextOffset())) {
        const auto text = pilot::textAt(data, r.text.textStart, r.text.length);
        if (!text) {
            sweep.fail("a record's text runs past the end");
            continue;
        }
        if (pilot::memoTitle(*text).size() > pilot::kMemoTitleLength) sweep.fail("a title longer than 30");
        const auto key = pilot::parseMemoKey(pilot::formatMemoKey(r.category, r.prefixOffset));
        // The key is tested first, since one that did not parse has no offset to compare.
        if (!key || key->prefixOffset != r.prefixOffset) sweep.fail("a memo key does not read back");
    }
}

// A Pilot Desktop directory on disk, and the main window's operations over it.
class PilotDesktop {
public:
    PilotDesktop() : settings_(dir_ / "quillbay.ini"), hub_(host_, settings_) {
        std::filesystem::create_directories(memoDir());
        hub_.state.PilotDir = dir_.path().string() + "/";
    }
    std::filesystem::path usersFile() const { return dir_ / "users.dat"; }
    // The name stays PilotA whatever directories a damaged users.dat lists.
    std::filesystem::path memoDir() const { return dir_ / "PilotA" / "memopad"; }
    std::filesystem::path memoFile() const { return memoDir() / "memopad.dat"; }

    // Everything the main window reads, as a user and a transfer would run it, without writing.
    void readAll(Sweep& sweep) {
        Form1& f = hub_.form1;
        // Each load has a step of its own, so a FileError in one still lets the later ones run on
        // the forms as it left them.
        sweep.step([&] { pilot::loadPilotUsers(hub_); });
        // A damaged users.dat may yield no users; then nothing is selected here and the steps
        // below still run.
        if (f.Combo2.count() > 0 && f.Combo2.listIndex() < 0) f.Combo2.setListIndex(0);
        sweep.step([&] { pilot::loadCategories(hub_); });
        if (f.Combo3.count() > 2) f.Combo3.setListIndex(2);
        sweep.step([&] { pilot::readMemoIndex(hub_); });
        sweep.step([&] { pilot::buildOutboxList(hub_); });
        for (std::size_t i = 0; i < f.List4.count(); ++i) {
            f.List4.setListIndex(static_cast<int>(i));
            sweep.step([&] { pilot::readOutboxMemo(hub_); });
        }
    }

private:
    // The order of these members matters: settings_ takes its path from dir_, and hub_ is handed
    // host_ and settings_, so it is built last and destroyed first.
    ScratchDir dir_;
    RecordingHost host_;
    Settings settings_;
    Hub hub_;
};

void workOnFiles(Sweep& sweep, PilotDesktop& desk, const std::string& users, const std::string& memos) {
    // Both files are written anew, since the merge of the round before may have changed the memo
    // file.
    putFile(desk.usersFile(), users);
    putFile(desk.memoFile(), memos);
    desk.readAll(sweep);
    // No ranges are allowed here, so one changed byte or a different length counts as a failure.
    expectOnlyChanged(sweep, "reading users.dat", users, fileBytes(desk.usersFile()));
    expectOnlyChanged(sweep, "reading memopad.dat", memos, fileBytes(desk.memoFile()));

    // The merge: complete, or the memo file byte for byte as it was.
    const auto scratch = desk.memoDir() / "Temp2.tmp";
    putFile(scratch, pilot::encodeNewMemoRecord("Hi", 1));
    bool merged = false;
    // The flag is set only after the merge has returned. A FileError leaves it false and the
    // comparison below follows; any other exception leaves this function for Sweep::run().
    sweep.step([&] {
        pilot::mergeMemoFile(desk.memoFile(), "PilotA", scratch, 1);
        merged = true;
    });
    const std::string after = fileBytes(desk.memoFile());
    if (!merged) {
        expectOnlyChanged(sweep, "a failed merge", memos, after);
    } else {
        // The merged file may still hold damage from the old one, so a FileError is accepted here,
        // while a broken bound or another exception still counts.
        sweep.step([&] { readMemos(sweep, after); });
    }
    if (std::filesystem::exists(desk.memoFile().string() + ".new~"))
        sweep.fail("the merge left its new file");
}

TEST(PilotSweep, UsersDatReadersSurviveDamage) {
    const std::string good = usersFixture();
    const std::string memos = memoFixture();
    PilotDesktop desk;
    const BytesCheck onFile = [&](Sweep& sweep, const std::string& bytes) {
        workOnFiles(sweep, desk, bytes, memos);
    };
    EXPECT_EQ(undamagedProblems("users.dat", good, readUsers, onFile), "");

    Sweep sweep("users.dat");
    // The file operations, which write and read the disk, run on one damaged file in four;
    // readUsers runs on each of them.
    sweepDamage(sweep, good, {roundsFromEnvironment(10000), 0x5EED02}, 4, readUsers, onFile);
    EXPECT_TRUE(sweep.failures().empty()) << sweep.report();
    std::cout << sweep.report();
}

TEST(PilotSweep, MemoPadReadersAndMergeSurviveDamage) {
    const std::string users = usersFixture();
    const std::string good = memoFixture();
    PilotDesktop desk;
    // Here users.dat stays good, so the operations come to the damaged memo file with a valid list
    // of users.
    const BytesCheck onFile = [&](Sweep& sweep, const std::string& bytes) {
        workOnFiles(sweep, desk, users, bytes);
    };
    EXPECT_EQ(undamagedProblems("memopad.dat", good, readMemos, onFile), "");

    Sweep sweep("memopad.dat");
    sweepDamage(sweep, good, {roundsFromEnvironment(10000), 0x5EED03}, 4, readMemos, onFile);
    EXPECT_TRUE(sweep.failures().empty()) << sweep.report();
    // At least one damaged file must have been refused: a reader that accepted whatever it was
    // given could otherwise pass.
    EXPECT_GT(sweep.formatErrors(), 0u);
    std::cout << sweep.report();
}

}  // namespace
}  // namespace qb::sweep
