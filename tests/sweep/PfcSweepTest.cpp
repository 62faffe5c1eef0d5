// The mail store readers, the renderer and the writer on damaged PFC files: no crash, no hang,
// no write by a reader, and no write beyond the three status bytes when a message is marked read.
#include <gtest/gtest.h>

#include <iostream>

#include "Damage.h"
#include "Files.h"
#include "Sweep.h"
#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/OutgoingWriter.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/ReadMark.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/RecordingHost.h"
#include "samples/PfcBuilder.h"
#include "shell/Program.h"
#include "shell/settings/Settings.h"

namespace qb::sweep {
namespace {

using samples::PfcBlock;
using samples::PfcBuilder;
using samples::PfcMail;

// A small store with one of each thing the readers treat differently.
std::string fixture() {
    // The window test counts on this store having five folders and six messages, so an item added
    // here changes the numbers it expects.
    PfcBuilder b("Filing Cabinet");
    b.setFileStamp("anne");
    const auto mail = b.addFolder(PfcBuilder::kRoot, "Mail");
    b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    const auto outgoing = b.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                                               PfcBuilder::kOutgoingEnglish);
    const auto club = b.addFolder(mail, "Club");
    const auto minutes = b.addFolder(club, "Minutes");
    // The escape ends at 7F because L is no hex digit, so the body holds one byte 0x7F between the
    // two lines.
    b.addMail(mail, "KlausM", "anne", "Train times", "Line one\x7FLine two", '%');
    PfcMail attached;
    attached.from = "MarieD";
    attached.to = "anne";
    attached.subject = "Photos";
    attached.blocks = {PfcBlock::attachment("lyon.jpg", 48'213), PfcBlock::text("Here they are.")};
    b.addMail(club, attached);
    PfcMail queued;
    queued.status = 'Q';
    queued.from = "JHarper";
    queued.subject = "Queued";
    queued.tag15 = 1;
    queued.blocks = {PfcBlock::text("duplicate"), PfcBlock::text("shown")};
    b.addMail(minutes, queued);
    PfcMail trailer;
    trailer.from = "rec.gardening (AOLNewsProfiles)";
    trailer.subject = "Roses";
    trailer.trailerFlag = 1;
    trailer.blocks = {PfcBlock::text(std::string(60, 'x') + "trailer")};
    b.addMail(minutes, trailer);
    PfcMail odd;
    // Status 0 and an empty text block, yet the item still counts among the six messages the
    // window test expects.
    odd.status = 0;
    odd.subject = "Not a mail";
    odd.blocks = {PfcBlock::text("")};
    b.addMail(mail, odd);
    b.addMail(outgoing, "", "bob.hale", "Unsent", "Hello Bob", '#');
    // Spare entries for the outgoing message that workOnFile appends.
    b.addFreeEntries(4);
    return b.build();
}

// The span only points into the string, so callers keep bytes alive for as long as they use the
// result.
pfc::PfcBytes view(const std::string& bytes) {
    return pfc::PfcBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                         "store");
}

// Every reader over the bytes in memory; the keys of the items the listings found.
std::vector<std::uint32_t> readEverything(Sweep& sweep, const std::string& bytes) {
    const pfc::PfcBytes file = view(bytes);
    std::vector<std::uint32_t> keys;
    sweep.step([&] { pfc::fileStamp(file); });
    sweep.step([&] { pfc::rootFolderName(file); });
    pfc::PfcIndex index;
    // Everything below needs the index, so a failed scan ends the reading with no keys.
    if (!sweep.step([&] { index = pfc::PfcIndex::scan(file); })) return keys;
    sweep.step([&] {
        const auto tree = pfc::readFolderTree(file, index);
        if (tree.entries.size() != tree.folderTable.size())
            sweep.fail("outline and folder table differ in length");
        // A damaged link can lead back to a folder already seen. The index bounds how many
        // different entries there can be, so a longer outline must repeat one.
        if (tree.entries.size() > index.recordedCount() + 1) sweep.fail("the outline lists a folder twice");
        // Each folder gets a step of its own inside the outer one, so a folder that cannot be
        // listed does not keep the later ones from being tried.
        for (const auto firstChild : tree.folderTable) {
            sweep.step([&] {
                const auto listing = pfc::listFolderItems(file, index, firstChild);
                if (listing.items.size() > index.recordedCount())
                    sweep.fail("a listing visits a record twice");
                // Keys are added folder by folder and not made unique: an item that two damaged
                // folders both reach is worked on twice.
                for (const auto& item : listing.items) keys.push_back(item.key);
            });
        }
    });
    // The renderer on every record the index knows, not only on the listed items.
    for (const auto slot : index.slots())
        if (slot > 1) sweep.step([&] { pfc::renderMessage(file, index, slot); });
    for (const auto which : {pfc::FlashMailFolder::Incoming, pfc::FlashMailFolder::Outgoing})
        sweep.step([&] { pfc::collectFlashMailFolder(file, index, which); });
    return keys;
}

// The operations that work on the file itself: rendering without and with marking read, and
// writing an outgoing message, which must either succeed or leave the file as it was.
void workOnFile(Sweep& sweep, const std::filesystem::path& path, const std::string& bytes,
                const std::vector<std::uint32_t>& keys) {
    putFile(path, bytes);
    // One index serves all the stages below. It stays true to the file because each stage that
    // follows a possible write first puts the same bytes back.
    pfc::PfcIndex index;
    {
        // Opened for writing although rendering should write nothing, so that a stray write would
        // reach the disk and show up in the comparison. The block ends the file object before the
        // bytes are read back.
        BinaryFile file(path, OpenMode::ReadWrite);
        if (!sweep.step([&] { index = pfc::PfcIndex::scan(pfc::PfcBytes::of(file)); })) return;
        for (const auto key : keys)
            sweep.step([&] { pfc::renderMessage(pfc::PfcBytes::of(file), index, key); });
    }
    expectOnlyChanged(sweep, "rendering", bytes, fileBytes(path));

    for (const auto key : keys) {
        // Fresh bytes for each key, so the comparison shows the change made for this key alone and
        // not marks left by earlier ones.
        putFile(path, bytes);
        {
            BinaryFile file(path, OpenMode::ReadWrite);
            sweep.step([&] {
                // An item is marked only when its rendering came out whole; a rendering that
                // throws never gets as far as the mark.
                if (pfc::renderMessage(pfc::PfcBytes::of(file), index, key).whole())
                    pfc::markItemRead(file, key);
            });
        }
        // The allowed range is half open: with status at 100, bytes 100, 101 and 102 may change
        // and 103 may not. It permits a change without demanding one, so an item left unmarked
        // passes too.
        const std::size_t status = pfc::offsetOfKey(key) + pfc::kStatusOffset;
        expectOnlyChanged(sweep, "marking read", bytes, fileBytes(path), {{status, status + 3}});
    }

    putFile(path, bytes);
    bool written = false;
    {
        BinaryFile file(path, OpenMode::ReadWrite);
        // A set date and time, so that the message does not depend on when the test runs.
        TestClock clock({1998, 7, 4, 12, 0, 0});
        sweep.step([&] {
            const auto folder =
                pfc::collectFlashMailFolder(pfc::PfcBytes::of(file), index, pfc::FlashMailFolder::Outgoing);
            pfc::appendOutgoingMessage(file, index, folder, {"bob.hale", "", "Hello", "anne", "Body"}, clock);
            // Set last, so it stays false when either collecting the folder or appending the
            // message throws.
            written = true;
        });
    }
    const std::string after = fileBytes(path);
    // A refusal must leave every byte as it was, with no range excepted. After a success the new
    // file goes through all the readers again, to find out whether the writer's result can still
    // be read.
    if (!written) {
        expectOnlyChanged(sweep, "a refused outgoing message", bytes, after);
    } else {
        sweep.step([&] { readEverything(sweep, after); });
    }
}

// The main window's views over a damaged store, as a user browses it: the outline, every
// folder's messages, Select Unread, the Outgoing FlashMail folder collected, a message viewed.
// None of them writes. A folder whose name is no FlashMail name ends the program after its
// message, as it must; that is an outcome, not a crash.
class MailStoreWindow {
public:
    // The members are built in the order they are declared, so the directory exists before the
    // settings path is made from it, and the host and settings before the program that takes them.
    MailStoreWindow() : settings_(dir_ / "quillbay.ini"), program_(host_, settings_) {
        std::filesystem::create_directories(dir_ / "organize");
        program_.hub().state.AolDir = dir_.path().string() + "/";
        program_.hub().state.AolUser = "anne";
    }
    // Has to agree with the AolDir and AolUser set in the constructor and with the organize
    // directory made there.
    std::filesystem::path storeFile() const { return dir_ / "organize" / "anne"; }
    std::size_t foldersShown() { return program_.hub().form1.Outline1.count(); }
    std::size_t messagesShown() { return shown_; }

    void browse(Sweep& sweep) {
        Form1& f = program_.hub().form1;
        // Catches ProgramEnd around one operation at a time, so that browsing goes on with the
        // next view.
        auto ending = [&](const std::function<void()>& operation) {
            try {
                sweep.step(operation);
            } catch (const ProgramEnd&) {
            }
        };
        // The same window browses one damaged copy after another, so the count starts over and
        // messagesShown speaks of the last browse only.
        shown_ = 0;
        ending([&] { program_.browser().fillFolderTree(); });
        // The count is asked for again on each pass, and the loop covers whatever the outline
        // holds, even after a fill that broke off.
        for (std::size_t i = 0; i < f.Outline1.count(); ++i) {
            ending([&] { program_.browser().showFolder(i); });
            ending([&] { (void)program_.pfc().selectByReadState(ReadState::Unread); });
            shown_ += f.List11.count();
            // An empty list has no row 0 to select. Otherwise only the first message of the folder
            // is viewed.
            if (f.List11.count() == 0) continue;
            f.List11.setListIndex(0);
            ending([&] { program_.pfc().showMessage(MessageList::List11); });
        }
        ending([&] { program_.pfc().collectFlashMailFolder(pfc::FlashMailFolder::Outgoing); });
    }

private:
    ScratchDir dir_;
    RecordingHost host_;
    Settings settings_;
    Program program_;
    std::size_t shown_ = 0;
};

TEST(PfcSweep, MainWindowViewsSurviveDamageAndNeverWrite) {
    const std::string good = fixture();
    MailStoreWindow window;
    // The window works from a file on disk, so there is nothing to check on the bytes in memory.
    const BytesCheck inMemory = [](Sweep&, const std::string&) {};
    const BytesCheck onFile = [&](Sweep& sweep, const std::string& bytes) {
        putFile(window.storeFile(), bytes);
        window.browse(sweep);
        expectOnlyChanged(sweep, "browsing", bytes, fileBytes(window.storeFile()));
    };
    // The good file goes first: the two counts below describe this browse, and the sweep would
    // overwrite them.
    EXPECT_EQ(undamagedProblems("PFC window", good, inMemory, onFile), "");
    // Mail, Club, Minutes and the two FlashMail folders.
    EXPECT_EQ(window.foldersShown(), 5u);
    // Two in Mail, one in Club, two in Minutes and one in the outgoing folder; the incoming one is
    // empty.
    EXPECT_EQ(window.messagesShown(), 6u);

    Sweep sweep("PFC window");
    // The hot range runs from the first record to the end of the file, which draws the random
    // damage towards the records. The seed differs from the other test's, so the two try different
    // damage.
    sweepDamage(sweep, good, {roundsFromEnvironment(4000), 0x5EED04, PfcBuilder::kRecordsStart, good.size()},
                4, inMemory, onFile);
    EXPECT_TRUE(sweep.failures().empty()) << sweep.report();
    std::cout << sweep.report();
}

TEST(PfcSweep, ReadersSurviveEveryTruncationAndRandomDamage) {
    const std::string good = fixture();
    ScratchDir dir;
    const BytesCheck inMemory = [](Sweep& sweep, const std::string& bytes) { readEverything(sweep, bytes); };
    const BytesCheck onFile = [&](Sweep& sweep, const std::string& bytes) {
        // The readers run first on the same bytes, because the file operations need the keys that
        // the listings found in this very copy.
        workOnFile(sweep, dir / "store", bytes, readEverything(sweep, bytes));
    };
    EXPECT_EQ(undamagedProblems("PFC", good, inMemory, onFile), "");

    Sweep sweep("PFC");
    // Five times the default rounds of the window test, with the same hot range.
    sweepDamage(sweep, good, {roundsFromEnvironment(20000), 0x5EED01, PfcBuilder::kRecordsStart, good.size()},
                4, inMemory, onFile);
    EXPECT_TRUE(sweep.failures().empty()) << sweep.report();
    // Guards against an empty success: if no damage had led to a format error, the sweep would not
    // have exercised the readers' checks.
    EXPECT_GT(sweep.formatErrors(), 0u);
    std::cout << sweep.report();
}

}  // namespace
}  // namespace qb::sweep
