#include <gtest/gtest.h>

#include <chrono>

#include "AolFixture.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcLayout.h"
#include "support/FileErrorExpect.h"

namespace qb {
namespace {

using pfc::FlashMailFolder;
using pfc::keyText;

class PfcStoreTest : public test::AolFixture, public ::testing::Test {
protected:
    // The folder view of a folder, as the browser fills it.
    void showFolder(std::uint32_t firstChildKey) {
        form.List11.clear();
        form.List12.clear();
        for (const auto& item : pfc.listFolder(firstChildKey).items) {
            form.List11.addItem(item.line);
            form.List12.addItem(keyText(item.key));
        }
    }
    char statusOf(samples::PfcRef ref) const { return storeBytes()[store.builder.offsetOf(ref) + 14]; }
    std::uint64_t statusOffset(samples::PfcRef ref) const { return store.builder.offsetOf(ref) + 14; }
    // Another program's write of one byte; with sameTime its file keeps the modification time
    // it had, so that only the bytes tell the change.
    void writeByteBehindOurBack(std::uint64_t offset, char byte, bool sameTime) const {
        const auto time = std::filesystem::last_write_time(storePath);
        BinaryFile(storePath, OpenMode::ReadWrite).writeAt(offset, std::string_view(&byte, 1));
        if (sameTime) std::filesystem::last_write_time(storePath, time);
    }
    // As a store left alone for a while: its modification time an hour back.
    void ageStore() const {
        std::filesystem::last_write_time(storePath,
                                         std::filesystem::last_write_time(storePath) - std::chrono::hours(1));
    }
};

TEST_F(PfcStoreTest, LoadIndexFindsTheStoreWhateverTheCaseAndFillsCaptionAndStamp) {
    EXPECT_EQ(pfc.pfcPath(), storePath);
    pfc.loadIndex();
    EXPECT_EQ(form.Label25.caption(), " Personal Filing Cabinet");
    EXPECT_EQ(form.Text5.text(), "AOL 3.0 stamp");
    EXPECT_EQ(host.doEventsCount, 1);
    EXPECT_EQ(pfc.index().recordedCount(), 16u);  // entries 2 to 17, as the table's length says
    EXPECT_EQ(pfc.positionOf(store.mail), key(store.mail));
    EXPECT_EQ(pfc.positionOf(1), std::nullopt);
}

TEST_F(PfcStoreTest, LoadIndexOfAFileThatIsNoStoreLeavesTheIndexEmpty) {
    writeStore("not a mail store");
    pfc.loadIndex();
    EXPECT_TRUE(pfc.index().empty());
    EXPECT_EQ(form.Label25.caption(), " ");
    EXPECT_EQ(form.Text5.text(), "");
    std::filesystem::remove(storePath);
    EXPECT_FILE_ERROR(
        pfc.loadIndex(), FileErrorKind::NotFound,
        "cannot open " + (aolDir / "Organize" / "screenname").string() + ": No such file or directory");
    EXPECT_FALSE(pfc.probe());
}

TEST_F(PfcStoreTest, CollectsTheUnreadOutgoingMailWithReferencesAndLines) {
    pfc.loadIndex();
    form.List9.addItem("stale");
    pfc.collectFlashMailFolder(FlashMailFolder::Outgoing);
    ASSERT_EQ(form.List9.count(), 1u);
    EXPECT_EQ(form.List9.item(0), keyText(key(store.unsent)));
    EXPECT_EQ(form.List2.item(0), std::string(1, static_cast<char>(store.unsent)) + std::string(2, '\0'));
    EXPECT_EQ(form.List1.item(0), "07/04\tDave      \tPending");
    EXPECT_TRUE(pfc.collectedFolder().hasChildren);
    EXPECT_EQ(pfc.collectedFolder().lastRef, store.unsent);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PfcStoreTest, RenamedFlashMailFolderDrawsTheFolderCheckAndEndsTheProgram) {
    store = pfc::test::standardStore("Sent by me");
    writeStore(store.builder.build());
    pfc.loadIndex();
    EXPECT_THROW(pfc.collectFlashMailFolder(FlashMailFolder::Outgoing), ProgramEnd);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "You've dicovered a bug. Please contact the author at: quillbay-support@example.org ");
    // Under it, the name the folder has now.
    ASSERT_EQ(host.causes.size(), 1u);
    EXPECT_NE(host.causes[0].find("is named \"Sent by me\""), std::string::npos) << host.causes[0];
    EXPECT_TRUE(host.endedWith.has_value());
    // A distributor names their own contact in the settings file.
    ASSERT_TRUE(settings.writeSetting("Support", "Contact", "help@distributor.example"));
    EXPECT_THROW(pfc.collectFlashMailFolder(FlashMailFolder::Outgoing), ProgramEnd);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1],
              "You've dicovered a bug. Please contact the author at: help@distributor.example ");
}

TEST_F(PfcStoreTest, SelectsByReadStateAndKeepsEarlierSelections) {
    pfc.loadIndex();
    showFolder(key(store.sent));  // '$' sent, '#' unsent
    form.List11.setSelected(0, true);
    EXPECT_FALSE(pfc.selectByReadState(ReadState::Unread));
    EXPECT_EQ(form.List11.selectedIndexes(), (std::vector<std::size_t>{0, 1}));
    form.List11.setAllSelected(false);
    EXPECT_FALSE(pfc.selectByReadState(ReadState::Read));
    EXPECT_EQ(form.List11.selectedIndexes(), std::vector<std::size_t>{0});
    EXPECT_TRUE(form.List11.enabled());
    // A folder of unread mail only: Select Read selects nothing and keeps what was selected.
    showFolder(key(store.hi));
    EXPECT_FALSE(pfc.selectByReadState(ReadState::Read));
    EXPECT_TRUE(form.List11.selectedIndexes().empty());
    form.List11.setSelected(0, true);
    EXPECT_FALSE(pfc.selectByReadState(ReadState::Read));
    EXPECT_EQ(form.List11.selectedIndexes(), std::vector<std::size_t>{0});
    EXPECT_EQ(pfc.readStatus(key(store.sent)), '$');
    EXPECT_EQ(pfc.readStatus(0), std::nullopt);
}

TEST_F(PfcStoreTest, ShowingFromTheFolderViewNeverMarksButFromTheTransferListDoes) {
    pfc.loadIndex();
    hub.state.MarkOption = 1;
    showFolder(key(store.hi));
    form.List11.setListIndex(0);
    pfc.showMessage(MessageList::List11);
    EXPECT_EQ(hub.form3.Text1.text(), "Hi\r\nFrom: Alice\r\nTo: Bob\r\n\r\nLine one\r\nLine two");
    EXPECT_EQ(hub.TitleLine, "Hi\r\n");
    EXPECT_EQ(statusOf(store.hi), '%');
    EXPECT_EQ(hub.state.MarkOption, 1);
    EXPECT_TRUE(form.List9.empty());
    EXPECT_EQ(host.pointers.back(), MousePointer::Default);

    form.List13.addItem(form.List11.item(0));
    form.List14.addItem(form.List12.item(0));
    form.List13.setListIndex(0);
    pfc.showMessage(MessageList::List13);
    EXPECT_EQ(statusOf(store.hi), '&');
    EXPECT_TRUE(form.List9.empty());
}

TEST_F(PfcStoreTest, RendersTheCurrentItemOfTheRenderQueue) {
    pfc.loadIndex();
    hub.TitleLine = "earlier\r\n";
    form.List9.addItem("  " + keyText(key(store.unsent)));
    form.List9.addItem(keyText(key(store.mail)));  // a folder: its status is no mail status
    form.List9.setListIndex(0);
    pfc.renderMessage();
    EXPECT_EQ(form.Text1.text(), "Pending\r\nTo: Dave\r\n\r\nnot yet");
    EXPECT_EQ(hub.TitleLine, "Pending\r\n");
    form.List9.setListIndex(1);
    pfc.renderMessage();
    EXPECT_EQ(form.Text1.text(), "Unable to read this object");
    EXPECT_EQ(hub.TitleLine, "Pending\r\n");
    EXPECT_EQ(statusOf(store.unsent), '#');  // MarkOption is 0
}

// The store is read once and its bytes serve later operations while the file keeps its
// identity; any change of size, time or file under the name is seen at the next operation.
TEST_F(PfcStoreTest, KeptBytesServeOnlyWhileTheFileKeepsItsIdentity) {
    ageStore();
    pfc.loadIndex();
    const std::uint32_t hi = key(store.hi);
    EXPECT_EQ(pfc.readStatus(hi), '%');
    // Not read again while the file claims to be the same, in a build that keeps bytes; one
    // that keeps nothing reads it afresh.
    const bool kept = KeptFile::keepsBytes();
    writeByteBehindOurBack(statusOffset(store.hi), '&', true);
    EXPECT_EQ(pfc.readStatus(hi), kept ? '%' : '&');
    writeByteBehindOurBack(statusOffset(store.hi), 'Q', false);
    EXPECT_EQ(pfc.readStatus(hi), 'Q');
    // The index and the stamp are those of the file as it is: scanned again once it changed.
    ageStore();
    pfc.loadIndex();
    EXPECT_EQ(form.Text5.text(), "AOL 3.0 stamp");
    writeByteBehindOurBack(pfc::kFileStampOffset, 'X', true);
    pfc.loadIndex();
    EXPECT_EQ(form.Text5.text(), kept ? "AOL 3.0 stamp" : "XOL 3.0 stamp");
    writeByteBehindOurBack(pfc::kFileStampOffset, 'Y', false);
    pfc.loadIndex();
    EXPECT_EQ(form.Text5.text(), "YOL 3.0 stamp");

    // Another file renamed over the name, of the same size and time.
    ageStore();
    EXPECT_EQ(pfc.readStatus(hi), 'Q');
    std::string other = storeBytes();
    other[statusOffset(store.hi)] = 'R';
    test::writeFile(dir / "other", other);
    std::filesystem::last_write_time(dir / "other", std::filesystem::last_write_time(storePath));
    std::filesystem::rename(dir / "other", storePath);
    EXPECT_EQ(pfc.readStatus(hi), 'R');

    // Cut short by another program after the read: the next operation sees the short file.
    std::filesystem::resize_file(storePath, statusOffset(store.hi));
    EXPECT_EQ(pfc.readStatus(hi), std::nullopt);
    EXPECT_EQ(pfc.listFolder(key(store.hi)).items.size(), 0u);
}

// Our own write leaves the file with the time of now, which a second change in the same tick
// of the clock would keep: only a Visit (a transfer run, holding the store) uses those bytes
// again; otherwise the next operation reads the file afresh.
TEST_F(PfcStoreTest, BytesOurWritesLeftServeAgainOnlyWithinAVisit) {
    pfc.loadIndex();
    const std::uint32_t hi = key(store.hi);
    EXPECT_EQ(pfc.markRead({hi}), 1u);
    writeByteBehindOurBack(statusOffset(store.hi), 'Q', true);
    EXPECT_EQ(pfc.readStatus(hi), 'Q');
    {
        const KeptFile::Visit visit(pfc.keptFile());
        EXPECT_EQ(pfc.markRead({hi}), 1u);
        EXPECT_EQ(statusOf(store.hi), 'R');
        writeByteBehindOurBack(statusOffset(store.hi), '%', true);
        EXPECT_EQ(pfc.readStatus(hi), 'R');
        writeByteBehindOurBack(statusOffset(store.hi), '&', false);
        EXPECT_EQ(pfc.readStatus(hi), '&');
    }
}

TEST_F(PfcStoreTest, AccessMessageNamesTheUserAndEndsTheProgram) {
    EXPECT_THROW(pfc.accessMessage(), ProgramEnd);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "You must close the AOL application or select another AOL user before using Quillbay.\n"
              "(\"screenname\" is currently selected in Quillbay)");
}

TEST_F(PfcStoreTest, AppendsTheOutgoingFieldsAndChainsALaterBatch) {
    host.testClock().set({1999, 12, 31, 23, 0, 0});
    pfc.loadIndex();
    // The letter carries the stamp the index was loaded with, as Text5 shows it.
    EXPECT_EQ(pfc.fileStamp(), form.Text5.text());
    pfc.collectFlashMailFolder(FlashMailFolder::Outgoing);
    const pfc::OutgoingMessage report{"Bob", "Carol", "Report", pfc.fileStamp(), "Body\r\nline"};
    const auto batch = pfc.appendOutgoingMessages(std::span(&report, 1));
    ASSERT_FALSE(batch.refused);
    ASSERT_EQ(batch.appended.size(), 1u);
    const pfc::OutgoingMessage second{"Bob", "Carol", "Second", pfc.fileStamp(), "Body\r\nline"};
    const auto later = pfc.appendOutgoingMessages(std::span(&second, 1));  // not collected again
    ASSERT_FALSE(later.refused);
    ASSERT_EQ(later.appended.size(), 1u);
    const auto& first = batch.appended[0];

    const std::string file = storeBytes();
    EXPECT_EQ(file.substr(first.summaryOffset + 26, 24), std::string("12/31\tBob       \tReport\0", 24));
    const pfc::PfcBytes bytes = pfc::test::bytesOf(file);
    const auto listing = pfc::listFolderItems(bytes, pfc::PfcIndex::scan(bytes), key(store.sent));
    ASSERT_EQ(listing.items.size(), 4u);
    EXPECT_EQ(listing.items[2].key, first.summaryOffset + 1);
    EXPECT_EQ(listing.items[3].key, later.appended[0].summaryOffset + 1);
    EXPECT_EQ(pfc::renderMessage(bytes, pfc.index(), listing.items[2].key).text,
              "Report\r\nTo: Bob\r\nCc: Carol\r\n\r\nBody\r\nline");
    // Tag 11 carries the stamp that loadIndex put into Text5.
    EXPECT_NE(file.find("AOL 3.0 stamp", first.contentOffset), std::string::npos);
}

}  // namespace
}  // namespace qb
