/*
 * Follows memos from the file through the form's lists and back into the file. readMemoIndex puts
 * a key of category and offset into List7 for each live memo, buildOutboxList picks the outbox
 * ones into List3 and List4, and selecting a List4 line fetches the text into Text7. Purging and
 * fetching during a transfer write status or category bytes at the offsets in those keys. The
 * lists therefore have to match the file on disk, and much of the testing is about keys or files
 * that no longer do.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PilotFixture.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "support/FileErrorExpect.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;
using samples::UsersDatBuilder;
using test::readFile;
using test::writeFile;

// Categories 1 InBox, 2 OutBox, 3 SentMail.
MemoPadBuilder sampleMemos(std::string showHeader = "0 0 0 0 1 X") {
    // The tests name these memos by position, 0 to 5 in the order added. Memo 0 is already
    // deleted, 1 and 4 are in the outbox, 2 and 5 in the inbox, and 3 is unfiled. A longer show
    // header shifts the records without changing them.
    MemoPadBuilder b("PilotA");
    b.setShowHeader(std::move(showHeader))
        .addCategory("InBox", "In")
        .addCategory("OutBox", "Out")
        .addCategory("SentMail", "Sent");
    b.addMemo("deleted outbox", 2, kStatusDeleted)
        .addMemo("to: bob@example.com\r\nsubject: Hi\r\nbody", 2)
        .addMemo("incoming 1", 1)
        .addMemo("Unfiled memo", 0, kStatusChanged)
        .addMemo(std::string(300, 'o'), 2)
        .addMemo("incoming 2", 1);
    return b;
}

// Selects categories 1, 2 and 3 as inbox, outbox and sent mail, and keeps the offset of each
// memo's text length prefix. Those offsets hold only for a file built with the default show
// header.
class MemoIndexTest : public test::PilotFixture, public ::testing::Test {
protected:
    void SetUp() override {
        writeUsers(UsersDatBuilder().addUser("UserA", "PilotA"));
        writeMemo("PilotA", sampleMemos());
        loadPilotUsers(hub);
        form.Combo1.setListIndex(1);
        form.Combo3.setListIndex(2);
        form.Combo4.setListIndex(3);
        offsets = sampleMemos().buildWithOffsets().textPrefixOffsets;
    }
    std::string key(unsigned category, std::size_t memo) const {
        return formatMemoKey(category, offsets[memo]);
    }
    // The status byte lies 20 bytes before the text's length prefix.
    std::uint8_t statusOf(std::size_t memo) const {
        return static_cast<std::uint8_t>(memoBytes("PilotA")[offsets[memo] - 20]);
    }
    // The records read back include deleted ones, so a memo's position in sampleMemos is also its
    // position here.
    std::uint8_t categoryOf(std::size_t memo) const {
        const auto records = readMemoRecords(test::readFileBytes(memoFile("PilotA")), offsets[0]);
        return records.at(memo).category;
    }
    // The order matters: the outbox list is drawn from the keys that readMemoIndex has just put
    // into List7.
    void buildLists() {
        readMemoIndex(hub);
        buildOutboxList(hub);
    }
    std::vector<std::uint64_t> offsets;
};

TEST_F(MemoIndexTest, IndexHoldsTheLiveMemosInFileOrder) {
    readMemoIndex(hub);
    EXPECT_EQ(form.List7.items(),
              (std::vector<std::string>{key(2, 1), key(1, 2), key(0, 3), key(2, 4), key(1, 5)}));
}

// A title is the memo's first line, cut to 30 characters: memo 1 ends at its line break, and the
// 300 letters of memo 4 shrink to 30.
TEST_F(MemoIndexTest, OutboxListHoldsKeysAndTitlesOfTheOutboxCategory) {
    buildLists();
    EXPECT_EQ(form.List3.items(), (std::vector<std::string>{key(2, 1), key(2, 4)}));
    EXPECT_EQ(form.List4.items(), (std::vector<std::string>{"to: bob@example.com", std::string(30, 'o')}));

    // The list index is the category number, so index 0 picks the memos of category 0 without the
    // file being read again.
    form.Combo3.setListIndex(0);  // "Unfiled" as OutBox
    buildOutboxList(hub);
    EXPECT_EQ(form.List4.items(), std::vector<std::string>{"Unfiled memo"});
}

// Each case selects the first outbox line and checks what the fetch did to memo 1, which starts
// with status 1 in category 2. In these cases deletion leaves status 4, and a move leaves status 2
// and category 3. A move needs a SentMail choice; with -1 it is left out and only a wanted
// deletion remains.
TEST_F(MemoIndexTest, FetchingAnOutboxMemoMarksItOnlyDuringATransfer) {
    struct Case {
        const char* what;
        bool sending;
        bool deleteSent;
        bool moveSent;
        std::uint8_t status;
        std::uint8_t category;
        int sentMail = 3;
    };
    const Case cases[] = {
        {"not sending", false, true, true, 1, 2},
        {"delete sent", true, true, false, 4, 2},
        {"move sent", true, false, true, 2, 3},
        {"both: the move replaces the deletion mark", true, true, true, 2, 3},
        {"neither", true, false, false, 1, 2},
        {"move sent without a SentMail category", true, false, true, 1, 2, -1},
        {"both without a SentMail category: deleted only", true, true, true, 4, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have marked the memo, so the file and the lists made from it start
        // afresh.
        writeMemo("PilotA", sampleMemos());
        const std::string before = memoBytes("PilotA");
        buildLists();
        form.Combo4.setListIndex(c.sentMail);
        hub.SendingOutgoing = c.sending;
        hub.state.DeleteSentOption = c.deleteSent;
        hub.state.MoveSentOption = c.moveSent;
        const int eventsBefore = host.doEventsCount;
        form.List4.setListIndex(0);
        EXPECT_EQ(host.doEventsCount, eventsBefore + 1);
        EXPECT_EQ(form.Text7.text(), "to: bob@example.com\r\nsubject: Hi\r\nbody");
        EXPECT_EQ(statusOf(1), c.status);
        EXPECT_EQ(categoryOf(1), c.category);
        // An expected status of 1 means that nothing was to be written, so the whole file must be
        // unchanged, not just this record.
        if (c.status == 1) {
            EXPECT_EQ(memoBytes("PilotA"), before);
        }
        // Marking the first memo changes bytes in place, so the second key must still lead to its
        // memo, and to the full text rather than the 30-character title.
        form.List4.setListIndex(1);
        EXPECT_EQ(form.Text7.text(), std::string(300, 'o'));
    }
}

TEST_F(MemoIndexTest, PurgeMarksTheInboxMemosDeletedAndIsIdempotent) {
    readMemoIndex(hub);
    purgeCategory(hub);
    const std::string once = memoBytes("PilotA");
    EXPECT_EQ(statusOf(2), kStatusDeleted);
    EXPECT_EQ(statusOf(5), kStatusDeleted);
    EXPECT_EQ(statusOf(1), kStatusAdded);
    EXPECT_EQ(statusOf(3), kStatusChanged);
    // List7 still holds the keys of the two purged memos here, so this run meets records that are
    // already deleted and must leave the bytes as they are. Only reading the index again drops
    // them.
    purgeCategory(hub);
    EXPECT_EQ(memoBytes("PilotA"), once);
    readMemoIndex(hub);
    EXPECT_EQ(form.List7.items(), (std::vector<std::string>{key(2, 1), key(0, 3), key(2, 4)}));
}

TEST_F(MemoIndexTest, IndexOfAFileChangedSinceIsNeverWrittenThrough) {
    // Also within a transfer run, which keeps the bytes its own writes left.
    for (const bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "within a run" : "between events");
        writeMemo("PilotA", sampleMemos());
        // The optional keeps the visit open for the rest of this pass, or leaves it out when the
        // case is not within a run.
        std::optional<KeptFile::Visit> run;
        if (inRun) run.emplace(hub.memoFile);
        buildLists();
        purgeCategory(hub);
        // A HotSync rewrote the file in between: a longer show header moved every record.
        writeMemo("PilotA", sampleMemos("a show header of 30 characters"));
        // The new show header is 19 characters longer than the default, so the offsets in the
        // lists are now wrong. Both the purge and the fetch must notice this and write nothing.
        const std::string changed = memoBytes("PilotA");
        purgeCategory(hub);
        hub.SendingOutgoing = true;
        hub.state.DeleteSentOption = 1;
        // Text put here beforehand shows that the fetch with an outdated key clears the box rather
        // than leaving the last memo in it.
        form.Text7.setText("an earlier memo");
        form.List4.setListIndex(0);
        EXPECT_EQ(form.Text7.text(), "");
        EXPECT_EQ(memoBytes("PilotA"), changed);
        hub.SendingOutgoing = false;
    }
}

// The bytes our own writes left are kept as found sound; a file cut short by another program
// since is checked afresh, and refused.
TEST_F(MemoIndexTest, AFileDamagedSinceOurLastWriteIsCheckedAgain) {
    const KeptFile::Visit run(hub.memoFile);
    readMemoIndex(hub);
    purgeCategory(hub);
    // Three bytes less cut into the last of the six memos, which the error counts from one as
    // record 6. The check comes before the purge writes, so the damaged file stays as it was.
    const auto cut = std::filesystem::file_size(memoFile("PilotA")) - 3;
    std::filesystem::resize_file(memoFile("PilotA"), cut);
    const std::string damaged = memoBytes("PilotA");
    EXPECT_FILE_ERROR(
        purgeCategory(hub), FileErrorKind::PastEnd,
        memoFile("PilotA").string() + ": record 6 is cut short by the end of the file at offset 789");
    EXPECT_EQ(memoBytes("PilotA"), damaged);
}

TEST_F(MemoIndexTest, KeyLandingInsideAnotherMemosTextIsNeverWrittenThrough) {
    // Inside this memo's text, byte 100 reads as the length prefix of a five-byte text whose
    // category byte (12 bytes after that text) says InBox: only the missing field type codes
    // around it tell that no record starts there.
    std::string text(200, 'x');
    text[100] = '\x05';
    text[100 + 1 + 5 + 12] = '\x01';
    MemoPadBuilder b("PilotA");
    b.addCategory("InBox", "In").addMemo(text, 2);
    writeMemo("PilotA", b);
    const std::string before = memoBytes("PilotA");
    // One byte for the length prefix, then 100 characters of text. From there the false text
    // covers characters 101 to 105, and 12 bytes past its end, at 118, stands the 1 that matches
    // the key's category.
    const std::uint64_t fakePrefix = b.buildWithOffsets().textPrefixOffsets.at(0) + 1 + 100;
    form.Combo1.setListIndex(1);
    // The key is entered by hand, since reading the index would list only the real memo.
    form.List7.clear();
    form.List7.addItem(formatMemoKey(1, fakePrefix));
    purgeCategory(hub);
    EXPECT_EQ(memoBytes("PilotA"), before);
}

TEST_F(MemoIndexTest, MissingOrUnusableMemoFileIsNeitherListedNorWritten) {
    // Fills List7 from the good file first, so that the purge below has keys it could wrongly
    // write through.
    buildLists();
    writeMemo("PilotA", MemoPadBuilder("PilotB").addMemo("theirs", 1));
    const std::string foreign = memoBytes("PilotA");
    EXPECT_FILE_ERROR(
        purgeCategory(hub), FileErrorKind::Io,
        memoFile("PilotA").string() +
            ": the stored path does not end with PilotA\\memopad\\memopad.dat within the first 200 "
            "bytes at offset 0");
    EXPECT_EQ(memoBytes("PilotA"), foreign);
    readMemoIndex(hub);
    EXPECT_TRUE(form.List7.empty());

    std::filesystem::remove(memoFile("PilotA"));
    // List7 is empty by now, yet the purge still reports the missing file: it opens the file
    // whether or not there are keys to work on. Building the lists, in contrast, just leaves them
    // empty.
    EXPECT_FILE_ERROR(purgeCategory(hub), FileErrorKind::NotFound,
                      "cannot open " + memoFile("PilotA").string() + ": No such file or directory");
    buildLists();
    EXPECT_TRUE(form.List3.empty());
    EXPECT_FALSE(std::filesystem::exists(memoFile("PilotA")));
}

}  // namespace
}  // namespace qb::pilot
