#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "support/TransferFixture.h"
#include "transfer/OutboxMemoParser.h"
#include "transfer/SentLetters.h"
#include "transfer/TransferRun.h"

namespace qb::test {
namespace {

using samples::MemoPadBuilder;

// Three kinds of OutBox memo: a complete one, one without a recipient line, which is not sent, and
// one with a French recipient line but no subject, which goes out as "No subject".
const std::string kToAnn = "To: ann@aol.com\r\nSubject: Hello\r\n\r\nHi Ann";
const std::string kNoRecipient = "Just a note\r\nno recipient here\r\n\r\nbody";
const std::string kNoSubject = "a: marie@aol.fr\r\n\r\nSans sujet";

// Memo file: one InBox memo, three OutBox memos (one without recipient, one without
// subject), one Unfiled memo.
MemoPadBuilder standardMemos() {
    // Tests address these memos by position: 0 is the InBox memo, 1 to 3 are the OutBox memos and
    // 4 is the unfiled one. A change of order here breaks their loops.
    MemoPadBuilder memos = transferMemoPad();
    memos.addMemo("Old inbox memo", kInBox)
        .addMemo(kToAnn, kOutBox)
        .addMemo(kNoRecipient, kOutBox)
        .addMemo(kNoSubject, kOutBox)
        .addMemo("Unfiled memo", 0);
    return memos;
}

// A memo record as the run adds it: id 0, status added, placement 0x7FFFFFFF, the text in a
// one-byte counted string, not private, the category.
std::string newRecord(const std::string& text, std::uint8_t category) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the literals; as plain C strings they would end at
    // the first one. The text length is cast to one byte, so this helper suits short texts only.
    return "\1\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\1\0\0\0\xFF\xFF\xFF\x7F\5\0\0\0\0\0\0\0"s +
           static_cast<char>(text.size()) + text + "\6\0\0\0\0\0\0\0\1\0\0\0"s + static_cast<char>(category) +
           "\0\0\0"s;
}

// The memo text expected for a received message: subject first, then the sender and recipient
// lines, an empty line and the body.
std::string rendered(const std::string& subject, const std::string& from, const std::string& body) {
    return subject + "\r\nFrom: " + from + "\r\nTo: jdoe\r\n\r\n" + body;
}

// A transfer installation of its own, for a test that starts many: laid out with the memos and
// options, started, its statuses told to shown, and the first message of "Mail" queued.
TransferStore startQueued(Running& run, const MemoPadBuilder& memos, const std::string& options,
                          std::vector<std::string>& shown) {
    TransferStore s = transferStore();
    layOutTransfer(run.inst, s.builder, memos, options);
    run.app.startUp();
    run.app.transfer().onStatus = [&shown](const std::string& text) { shown.push_back(text); };
    run.main().Outline1.userClick(0);
    run.main().List11.setSelected(0, true);
    run.main().command3d1.click();
    return s;
}

class TransferRunTest : public ::testing::Test {
protected:
    // The options are lines for the settings file. A sent message takes two entries of the store's
    // index table, so the default of six free entries is enough for the two that the standard
    // memos produce.
    void start(const std::string& options, const MemoPadBuilder& memos = standardMemos(),
               std::size_t freeEntries = 6) {
        store = transferStore(freeEntries);
        layOutTransfer(r.inst, store.builder, memos, options);
        r.app.startUp();
        // The expected contents rely on this user and on InBox being the chosen category, so both
        // are checked before a test goes on.
        ASSERT_EQ(r.main().Combo2.text(), "Jo Doe");
        ASSERT_EQ(r.main().Combo1.listIndex(), kInBox);
        // Set after start-up, so that the collected texts belong to the run.
        r.app.transfer().onStatus = [this](const std::string& s) { statuses.push_back(s); };
    }
    // Puts the messages of folder "Mail" at these indexes on the transfer list.
    void queue(std::initializer_list<std::size_t> indexes) {
        // Position 0 of the tree is Mail, and the click lists its messages. A mail that a test
        // adds to this folder comes after the three standard ones, at index 3.
        r.main().Outline1.userClick(0);
        for (std::size_t i : indexes) r.main().List11.setSelected(i, true);
        r.main().command3d1.click();
        // Clears the selection, so that a later call would add its own messages and not these
        // again.
        r.main().List11.setAllSelected(false);
    }
    // The click returns when the run is over, so a test can read the files straight afterwards.
    void run() { r.main().Command3d11.click(); }

    std::filesystem::path memoFile() const { return r.inst.memoPadOf("JoDoe"); }
    std::filesystem::path pfcFile() const { return r.inst.aolDir() / "organize" / "jdoe"; }
    // Reads the file from disk at each call, so the result shows what the run wrote and not what
    // the program holds in memory.
    std::vector<MemoRecord> memos() const { return readMemos(memoFile(), "JoDoe"); }
    std::uint32_t key(samples::PfcRef ref) const { return store.builder.keyOf(ref); }

    Running r;
    TransferStore store;
    std::vector<std::string> statuses;
};

TEST_F(TransferRunTest, BothDirectionsWithMarkAndDeleteSent) {
    // A show header of another length than the merged one: every old byte behind it moves.
    MemoPadBuilder startMemos = standardMemos();
    startMemos.setShowHeader("0 1 0 2 0 3 X Y");
    start("Mark= 1\r\nDelete Sent= 1\r\n", startMemos);
    const std::string storeBefore = readFile(pfcFile());
    r.host.testClock().set({1998, 7, 4, 9, 30, 0});
    queue({0, 1});
    run();

    EXPECT_EQ(statuses,
              (std::vector<std::string>{kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(r.main().Label2.caption(), kStatusDone);
    EXPECT_TRUE(r.host.messages.empty());

    // The two messages follow the old records as new InBox memos; the OutBox memos that went
    // out are deleted, the one that gave no letter stays for its writer.
    const std::vector<MemoRecord> expected{
        {1, kInBox, "Old inbox memo"},
        {4, kOutBox, kToAnn},
        {1, kOutBox, kNoRecipient},
        {4, kOutBox, kNoSubject},
        {1, 0, "Unfiled memo"},
        {1, kInBox, rendered("Lunch", "ann@aol.com", "Noon at the usual place.")},
        {1, kInBox, rendered("Budget", "bob@aol.com", "Figures attached.")},
    };
    EXPECT_EQ(memos(), expected);
    // Byte for byte: the merged show header, the old records with their new status bytes, the
    // field count raised by 6 for each new record, and the new records after the old ones.
    MemoPadBuilder expectedFile = transferMemoPad();
    for (std::size_t i = 0; i < 5; ++i)
        expectedFile.addMemo(expected[i].text, expected[i].category, expected[i].status);
    expectedFile.setFieldCount(6 * 7);
    EXPECT_EQ(readFile(memoFile()), expectedFile.build() + newRecord(expected[5].text, kInBox) +
                                        newRecord(expected[6].text, kInBox));

    // The store: the two carried messages marked read ("&" or "$", 10, 00); of the old bytes
    // only those, the outgoing folder's first-child link and the index table changed; the new
    // messages follow the old end.
    const std::string storeAfter = readFile(pfcFile());
    ASSERT_GT(storeAfter.size(), storeBefore.size());
    const std::uint64_t lunchStatus = key(store.lunch) - 1 + 14;
    const std::uint64_t budgetStatus = key(store.budget) - 1 + 14;
    const std::uint64_t folderLink = store.builder.offsetOf(8) + 130;  // Outgoing FlashMail
    EXPECT_EQ(storeAfter.substr(lunchStatus, 3), std::string("&\x10\0", 3));
    EXPECT_EQ(storeAfter.substr(budgetStatus, 3), std::string("$\x10\0", 3));
    const auto within = [](std::uint64_t i, std::uint64_t start, std::uint64_t size) {
        return i >= start && i < start + size;
    };
    std::vector<std::uint64_t> strayWrites;
    for (std::uint64_t i = 0; i < storeBefore.size(); ++i) {
        if (storeBefore[i] == storeAfter[i] || within(i, lunchStatus, 3) || within(i, budgetStatus, 3) ||
            within(i, folderLink, 4) || i >= store.builder.indexTableOffset())
            continue;
        strayWrites.push_back(i);
    }
    EXPECT_EQ(strayWrites, std::vector<std::uint64_t>{});
    EXPECT_EQ(statusOf(pfcFile(), key(store.minutes)), '&');

    const auto sent = outgoingFolder(pfcFile());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].status, '#');
    EXPECT_EQ(sent[0].text, "Hello\r\nTo: ann@aol.com\r\n\r\nHi Ann");
    EXPECT_EQ(sent[1].text, "No subject\r\nTo: marie@aol.fr\r\n\r\nSans sujet");
    EXPECT_EQ(sent[0].line, "07/04\tann@aol.co\tHello");
    EXPECT_EQ(sent[1].line, "07/04\tmarie@aol.\tNo subject");
    const auto& left = r.app.transfer().summary().memosLeftInOutbox;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].title, "Just a note");
    EXPECT_EQ(left[0].reason, noLetterReason(NoLetter::NoRecipientLine));
    EXPECT_EQ(r.app.transfer().summary().memosMarkedSent, 2u);

    // The run leaves the lists and the selections as it found them, and the timers running.
    EXPECT_EQ(r.main().List13.count(), 2u);
    EXPECT_EQ(r.main().List14.items(), (std::vector<std::string>{std::to_string(key(store.lunch)),
                                                                 std::to_string(key(store.budget))}));
    EXPECT_EQ(r.main().Combo1.listIndex(), kInBox);
    EXPECT_EQ(r.main().Combo3.listIndex(), kOutBox);
    EXPECT_EQ(r.main().Combo4.listIndex(), kSentMail);
    EXPECT_FALSE(r.hub().SendingOutgoing);
    EXPECT_FALSE(r.app.transfer().running());
    EXPECT_TRUE(r.main().Timer1.enabled());
    EXPECT_TRUE(r.main().Timer2.enabled());
    EXPECT_EQ(r.host.pointers.back(), MousePointer::Default);
    EXPECT_FALSE(fileExists(memoFile().parent_path() / "Temp2.tmp"));
    EXPECT_FALSE(fileExists(memoFile().parent_path() / "memopad.MMT"));
}

TEST_F(TransferRunTest, SentMemosMovedOrDeletedAsConfigured) {
    struct Case {
        const char* name;
        std::string options;
        bool alsoDelete;  // both options set in the state (the boxes exclude each other)
        MemoRecord sentState;
    };
    const Case cases[] = {
        {"move", "Move Sent= 1\r\n", false, {2, kSentMail, ""}},
        {"delete and move", "Move Sent= 1\r\n", true, {2, kSentMail, ""}},
        {"neither", "", false, {1, kOutBox, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Running fresh;
        TransferStore s = transferStore();
        layOutTransfer(fresh.inst, s.builder, standardMemos(), c.options);
        fresh.app.startUp();
        if (c.alsoDelete) fresh.hub().state.DeleteSentOption = 1;
        fresh.main().Command3d11.click();

        const auto all = readMemos(fresh.inst.memoPadOf("JoDoe"), "JoDoe");
        ASSERT_EQ(all.size(), 5u);  // nothing queued: no new memo
        for (std::size_t i : {1, 3}) {
            EXPECT_EQ(all[i].status, c.sentState.status) << i;
            EXPECT_EQ(all[i].category, c.sentState.category) << i;
        }
        // The memo without a recipient gave no letter: it is neither moved nor deleted.
        EXPECT_EQ(all[2], (MemoRecord{1, kOutBox, kNoRecipient}));
        EXPECT_EQ(all[0], (MemoRecord{1, kInBox, "Old inbox memo"}));
        EXPECT_EQ(outgoingFolder(fresh.inst.aolDir() / "organize" / "jdoe").size(), 2u);
    }
}

TEST_F(TransferRunTest, SendOnlyLeavesTheMemoFileAlone) {
    start("Send Only= 1\r\n");
    // A message is queued on purpose: it must be neither turned into a memo nor marked.
    queue({0});
    const std::string before = readFile(memoFile());
    run();
    EXPECT_EQ(statuses, (std::vector<std::string>{kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(readFile(memoFile()), before);
    EXPECT_EQ(statusOf(pfcFile(), key(store.lunch)), '%');
    EXPECT_EQ(outgoingFolder(pfcFile()).size(), 2u);
}

TEST_F(TransferRunTest, ReceiveOnlyReadsNoOutBoxMemo) {
    start("Receive Only= 1\r\nDelete Sent= 1\r\n");
    queue({0});
    run();
    EXPECT_EQ(statuses, (std::vector<std::string>{kStatusReading, kStatusIncoming, kStatusDone}));
    const auto all = memos();
    ASSERT_EQ(all.size(), 6u);
    // Delete Sent is on, yet the OutBox memos keep status 1, because the outgoing part does not
    // run.
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(all[i].status, 1) << i;
    EXPECT_EQ(all[5].text, rendered("Lunch", "ann@aol.com", "Noon at the usual place."));
    EXPECT_TRUE(outgoingFolder(pfcFile()).empty());
}

TEST_F(TransferRunTest, LongMessageBecomesNumberedMemos) {
    std::string body;
    // Each line has 5 + 3 + 49 + 2 = 59 characters; starting at 100 keeps the number at three
    // digits. The 80 lines make 4,720, too long for one memo but short enough for two.
    for (int i = 0; i < 80; ++i) body += "Line " + std::to_string(100 + i) + std::string(49, '.') + "\r\n";
    MemoPadBuilder memos = transferMemoPad();
    // The extra mail must be in the builder before the files are written, so this test does the
    // steps of start() itself.
    store = transferStore();
    const auto longMail = store.builder.addMail(store.mail, "al@aol.com", "jdoe", "Long", body, '%');
    layOutTransfer(r.inst, store.builder, memos, "");
    r.app.startUp();
    queue({3});
    run();

    const std::string text = rendered("Long", "al@aol.com", body);
    ASSERT_GT(text.size(), 4093u);
    const auto all = readMemos(memoFile(), "JoDoe");
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(all[0].text.substr(0, 6), "[1/2] ");
    ASSERT_EQ(all[1].text.substr(0, 12), "[2/2] Long\r\n");
    // Takes off the prefix, and for the second memo the repeated title line too, so that the
    // pieces can be joined. The header takes 36 characters and 68 lines of 59 still fit, so the
    // first piece has 4,048 characters and the second the remaining 12 lines.
    const std::string first = all[0].text.substr(6);
    const std::string second = all[1].text.substr(12);
    EXPECT_LE(first.size(), 4093u);
    EXPECT_EQ(first.back(), '\n');  // cut at the last line feed that fits
    EXPECT_EQ(first + second, text);
    EXPECT_EQ(all[0].category, kInBox);
    EXPECT_EQ(statusOf(pfcFile(), key(longMail)), '%');  // Mark is off
}

TEST_F(TransferRunTest, UnreadableMessageIsCarriedAsItsReplacementText) {
    store = transferStore();
    samples::PfcMail broken;
    broken.status = 0;  // no mail status code
    broken.subject = "Broken";
    broken.blocks = {samples::PfcBlock::text("lost")};
    const auto item = store.builder.addMail(store.mail, broken);
    layOutTransfer(r.inst, store.builder, transferMemoPad(), "Mark= 1\r\n");
    r.app.startUp();
    queue({3});
    // Taken after start-up, so that a difference at the end can only come from the run.
    const std::string storeBefore = readFile(pfcFile());
    run();
    // The replacement text stands alone, without the subject, sender and recipient lines of a
    // normal memo.
    EXPECT_EQ(memos(), (std::vector<MemoRecord>{{1, kInBox, "Unable to read this object"}}));
    // Mark is on, but a message that could not be read keeps its status, and the store as a whole
    // stays unchanged.
    EXPECT_EQ(statusOf(pfcFile(), key(item)), 0);
    EXPECT_EQ(readFile(pfcFile()), storeBefore);
}

TEST_F(TransferRunTest, APackedBodyThatDoesNotInflateIsToldAndLeftUnread) {
    store = transferStore();
    samples::PfcMail later;
    later.subject = "Packed";
    // The long run of one letter makes the body large before packing; half of the last block is
    // then cut off.
    later.blocks = samples::laterClientBody(std::string(3000, 'z') + "A body that will not come back.");
    later.blocks.back().data.resize(later.blocks.back().data.size() / 2);  // the stream stops short
    const auto item = store.builder.addMail(store.mail, later);
    layOutTransfer(r.inst, store.builder, transferMemoPad(), "Mark= 1\r\n");
    r.app.startUp();
    queue({3});
    run();
    ASSERT_EQ(memos().size(), 1u);
    EXPECT_EQ(memos()[0].text, "Unable to read this object");
    // The message stays unread in the store although Mark is on, since its real text did not reach
    // the memo file.
    EXPECT_EQ(statusOf(pfcFile(), key(item)), '%');
    ASSERT_EQ(r.host.causes.size(), 1u);
    // Only the start of the cause is compared; rfind with position 0 matches nowhere but at the
    // beginning.
    EXPECT_EQ(
        r.host.causes[0].rfind("message " + std::to_string(key(item)) + " could not be read whole: ", 0), 0u)
        << r.host.causes[0];
}

TEST_F(TransferRunTest, EmptyTransferListWithPurgeEmptiesTheInBox) {
    MemoPadBuilder withTwo = standardMemos();
    // Added behind the unfiled memo, at position 5, so the purge has to go past memos of other
    // categories to reach it.
    withTwo.addMemo("Second inbox memo", kInBox);
    start("Purge Inbox= 1\r\n", withTwo);
    run();
    EXPECT_EQ(statuses[1], kStatusNoIncoming);
    const auto all = memos();
    // Purged memos stay in the file with status 4, so the count is still six.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], (MemoRecord{4, kInBox, "Old inbox memo"}));
    EXPECT_EQ(all[5], (MemoRecord{4, kInBox, "Second inbox memo"}));
    EXPECT_EQ(all[4], (MemoRecord{1, 0, "Unfiled memo"}));
}

// A run never sends what it files, nor writes what a Pilot cannot hold: it refuses before it
// writes anything.
TEST_F(TransferRunTest, CategoriesThatWouldLoopOrOverflowAreRefusedBeforeAnyWrite) {
    MemoPadBuilder seventeen = transferMemoPad();
    for (int k = 4; k <= 16; ++k) seventeen.addCategory("Extra" + std::to_string(k), "E");
    seventeen.addMemo(kToAnn, kOutBox);
    struct Case {
        const char* name;
        std::string options;
        std::string inbox, outbox, sentmail;  // stored choices
        MemoPadBuilder memos;
        std::string shown;  // the start of the message box
    };
    const Case cases[] = {
        {"InBox and OutBox the same", "", " 2", " 2", " 3", standardMemos(),
         "The InBox and the OutBox are the same category (\"OutBox\")"},
        {"both Unfiled", "", " 0", " 0", " 3", standardMemos(),
         "The InBox and the OutBox are the same category (\"Unfiled\")"},
        {"SentMail the OutBox while moving", "Move Sent= 1\r\n", " 1", " 2", " 2", standardMemos(),
         "The SentMail and the OutBox are the same category (\"OutBox\") while Move sent mail is on"},
        {"the same while moving and deleting", "Move Sent= 1\r\nDelete Sent= 1\r\n", " 1", " 2", " 2",
         standardMemos(), "The SentMail and the OutBox are the same category"},
        {"a seventeenth category", "", " 1", " 2", " 3", seventeen,
         "The memo file holds more categories than a Pilot can (16, with Unfiled)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Running fresh;
        TransferStore s = transferStore();
        layOutTransfer(fresh.inst, s.builder, c.memos, c.options + "Mark= 1\r\nPurge Inbox= 1\r\n");
        std::string ini = readFile(fresh.inst.iniPath());
        for (const auto& [key, value] : {std::pair{"inbox=", c.inbox}, std::pair{"outbox=", c.outbox},
                                         std::pair{"sentmail=", c.sentmail}}) {
            const auto at = ini.find(key);
            ASSERT_NE(at, std::string::npos);
            ini.replace(at + std::string(key).size(), 2, value);
        }
        writeFile(fresh.inst.iniPath(), ini);
        fresh.app.startUp();
        fresh.main().Outline1.userClick(0);
        fresh.main().List11.setSelected(0, true);
        fresh.main().command3d1.click();
        const std::string memoBefore = readFile(fresh.inst.memoPadOf("JoDoe"));
        const std::string storeBefore = readFile(fresh.inst.aolDir() / "organize" / "jdoe");
        fresh.main().Command3d11.click();

        EXPECT_EQ(readFile(fresh.inst.memoPadOf("JoDoe")), memoBefore);
        EXPECT_EQ(readFile(fresh.inst.aolDir() / "organize" / "jdoe"), storeBefore);
        ASSERT_EQ(fresh.host.messages.size(), 1u);
        EXPECT_EQ(fresh.host.messages[0].rfind(c.shown, 0), 0u) << fresh.host.messages[0];
        EXPECT_EQ(fresh.main().Label2.caption(), kStatusFailed);
        const auto& failures = fresh.app.transfer().summary().failures;
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].step, TransferStep::Start);
        EXPECT_EQ(failures[0].file, fresh.inst.memoPadOf("JoDoe").string());
        EXPECT_TRUE(fresh.main().Timer1.enabled());
    }
}

// Once the incoming step has replaced the memo file, another program changes it, and one read
// of it fails, each read in turn: the categories after the incoming step, the outgoing step's
// memo index, OutBox and categories, the checks and the marking. Each failure fails the run by
// the file's name: none may leave a list empty and let the run go on as if the OutBox were
// empty, nor send from bytes that no longer stand for the file.
TEST_F(TransferRunTest, AMemoFileThatCannotBeReadAtALaterStepFailsTheRun) {
    for (long failing = 0;; ++failing) {
        SCOPED_TRACE("failing read " + std::to_string(failing));
        Running run;
        std::vector<std::string> shown;
        (void)startQueued(run, standardMemos(), "Delete Sent= 1\r\n", shown);

        const std::string memoPath = run.inst.memoPadOf("JoDoe").string();
        bool replaced = false, changed = false;
        long reads = 0;
        faults::armAt(std::numeric_limits<long>::max(), faults::Reach::WritesAndReads);
        faults::observe([&](const char* operation, const std::string& path) {
            const std::string_view op(operation);
            if (!replaced) {
                replaced = op == "rename" && path == memoPath;
                return;
            }
            if (!changed) {
                // Another program's change: the file keeps its size, not its time.
                std::filesystem::last_write_time(memoPath, std::filesystem::file_time_type{});
                changed = true;
            }
            if (path == memoPath && (op == "open" || op == "read") && reads++ == failing)
                throw FileError(FileErrorKind::Io, path, std::nullopt, memoPath + ": the disk failed");
        });
        run.main().Command3d11.click();
        faults::disarm();
        ASSERT_TRUE(changed);

        const TransferSummary& summary = run.app.transfer().summary();
        if (reads <= failing) {
            // Every read of the run has failed once: without a failure it goes through.
            EXPECT_EQ(run.main().Label2.caption(), kStatusDone);
            EXPECT_EQ(summary.messagesSent, 2u);
            EXPECT_GT(failing, 0);
            break;
        }
        EXPECT_EQ(run.main().Label2.caption(), kStatusFailed);
        EXPECT_EQ(summary.memosWritten, 1u);
        ASSERT_FALSE(summary.failures.empty());
        for (const TransferFailure& f : summary.failures) EXPECT_EQ(f.file, memoPath);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kStatusNoOutgoing), 0);
        // The person at the window is told why, in a box of its own or in the one that ends the run.
        EXPECT_FALSE(run.host.messages.empty());
        EXPECT_TRUE(std::any_of(run.host.causes.begin(), run.host.causes.end(), [](const std::string& c) {
            return c.find("the disk failed") != std::string::npos;
        }));
        // A letter goes only with its memo marked, or noted for the next run to mark.
        const auto letters = outgoingFolder(run.inst.aolDir() / "organize" / "jdoe");
        if (summary.memosMarkedSent == 0 && !letters.empty()) {
            EXPECT_TRUE(std::filesystem::exists(sentJournalPath(memoPath)));
        }
    }
}

// A failure that no message box of the run said (here the memo file unreadable when the run
// reads it first) is told in one box at the end, with the file. (A refusal a box of its own
// says gets no second one: see the categories' refusals above.)
TEST_F(TransferRunTest, FailuresNoBoxSaidAreToldInOneAtTheEnd) {
    start("Mark= 1\r\n");
    queue({0});
    const std::string memoBefore = readFile(memoFile());
    // Another program's change since the start-up read it: the run reads it afresh, and cannot.
    std::filesystem::last_write_time(memoFile(), std::filesystem::file_time_type{});
    faults::armForPath("memopad.dat", faults::Reach::WritesAndReads);
    run();
    faults::disarm();
    EXPECT_EQ(readFile(memoFile()), memoBefore);
    EXPECT_EQ(r.main().Label2.caption(), kStatusFailed);
    ASSERT_EQ(r.host.messages.size(), 1u);
    EXPECT_EQ(r.host.messages[0], kStatusFailed);
    ASSERT_FALSE(r.host.causes.empty());
    const std::string& told = r.host.causes.back();
    EXPECT_NE(told.find("the memo file could not be read"), std::string::npos) << told;
    EXPECT_NE(told.find(memoFile().string()), std::string::npos) << told;
    for (const TransferFailure& f : r.app.transfer().summary().failures) EXPECT_TRUE(f.told);
}

// A run in which a step failed never ends saying it was accomplished.
TEST_F(TransferRunTest, MemoFileProblemsAreReportedByNumberAndTheRunGoesOn) {
    enum class Problem { Missing, Directory, Locked, NoStoredPath };
    struct Case {
        Problem problem;
        std::vector<std::string> messages;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {Problem::Missing,
         {"Error 53 : File not found"},
         {kStatusReading, kStatusIncoming, kStatusNoOutgoing, kStatusFailed}},
        {Problem::Directory,
         {"Error 52 : Bad file name"},
         {kStatusReading, kStatusIncoming, kStatusNoOutgoing, kStatusFailed}},
        // The OutBox memos can be read but not marked as sent: none is sent, or every run
        // would send them again.
        {Problem::Locked,
         {"Error 70PARTIE1 =0", "Error 70"},
         {kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusFailed}},
        {Problem::NoStoredPath,
         {"Error 57PARTIE1 =0"},
         {kStatusReading, kStatusIncoming, kStatusNoOutgoing, kStatusFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages.front());
        Running fresh;
        std::vector<std::string> seen;
        const TransferStore s = startQueued(fresh, standardMemos(), "Mark= 1\r\nDelete Sent= 1\r\n", seen);
        const auto memo = fresh.inst.memoPadOf("JoDoe");
        const auto pfc = fresh.inst.aolDir() / "organize" / "jdoe";

        std::optional<BinaryFile> lock;
        if (c.problem == Problem::Missing || c.problem == Problem::Directory) std::filesystem::remove(memo);
        if (c.problem == Problem::Directory) std::filesystem::create_directory(memo);
        if (c.problem == Problem::Locked) lock.emplace(memo, OpenMode::Read, ShareMode::DenyWrite);
        if (c.problem == Problem::NoStoredPath)
            writeFile(
                memo,
                MemoPadBuilder("JoDoe").setStoredPath("C:\\PILOT\\Other\\memopad\\memopad.dat").build());
        const std::string before = fileExists(memo) ? readFile(memo) : "";
        fresh.main().Command3d11.click();

        EXPECT_EQ(fresh.host.messages, c.messages);
        EXPECT_EQ(seen, c.statuses);
        const TransferSummary& summary = fresh.app.transfer().summary();
        ASSERT_FALSE(summary.failures.empty());
        EXPECT_EQ(summary.failures.front().step, TransferStep::Incoming);
        EXPECT_NE(summary.failures.front().cause.find("memopad.dat"), std::string::npos)
            << summary.failures.front().cause;
        // Nothing was rendered, so nothing was marked read; no memo was merged or marked, and
        // no message was written.
        EXPECT_EQ(statusOf(pfc, s.builder.keyOf(s.lunch)), '%');
        if (fileExists(memo)) {
            EXPECT_EQ(readFile(memo), before);
        }
        EXPECT_FALSE(fileExists(memo.parent_path() / "Temp2.tmp"));
        EXPECT_TRUE(outgoingFolder(pfc).empty());
        EXPECT_TRUE(fresh.main().Timer1.enabled());
    }
}

TEST_F(TransferRunTest, ClicksDuringTheRunCannotChangeWhatItWorksOn) {
    start("");
    queue({0, 1});
    int nestedChecks = 0;
    r.host.onDoEvents = [&] {
        // The hook is also called outside a run, where the clicks would do their normal work and
        // disturb the test.
        if (!r.app.transfer().running()) return;
        ++nestedChecks;
        EXPECT_FALSE(r.main().Command3d11.enabled());
        r.main().Command3d11.click();  // START again
        r.main().Command3D3.click();   // Clear
        r.main().Command3d14.click();  // Update
        r.main().List13.userKeyDown(kDeleteKey);
        r.main().Combo1.userClick(0);
        r.main().Combo2.userClick(0);
        r.main().Check3d2.click();  // Send Only
    };
    run();
    // Without this check the test would also pass if the hook had not been called during the run.
    EXPECT_GT(nestedChecks, 0);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(r.main().List13.count(), 2u);
    EXPECT_EQ(r.main().Combo1.listIndex(), kInBox);
    EXPECT_EQ(r.main().Check3d2.value(), 0);
    // Five old memos and two new ones; a second run started from inside would have added the
    // messages again.
    EXPECT_EQ(memos().size(), 7u);
    // Everything answers again once the run is over.
    EXPECT_TRUE(r.main().Command3d11.enabled());
    EXPECT_TRUE(r.main().List13.enabled());
    EXPECT_FALSE(r.main().Combo4.enabled());  // Move sent mail is off
    // The hook refers to the local counter, so it is removed before the test body ends.
    r.host.onDoEvents = nullptr;
    r.main().Command3D3.click();
    EXPECT_TRUE(r.main().List13.empty());
}

TEST_F(TransferRunTest, WithoutAnAolDirectoryOnlyThePilotSideIsWorked) {
    store = transferStore();
    layOutTransfer(r.inst, store.builder, standardMemos(), "Purge Inbox= 1\r\nDelete Sent= 1\r\n");
    std::string ini = readFile(r.inst.iniPath());
    const auto aol = ini.find("AOL=");
    // Erases the value but keeps "AOL=" and the line end: the value starts 4 characters in, and
    // its length is the distance from there to the CR LF.
    ini.erase(aol + 4, ini.find("\r\n", aol) - aol - 4);
    writeFile(r.inst.iniPath(), ini);
    r.app.startUp();
    ASSERT_EQ(r.hub().state.AolDir, "");
    r.app.transfer().onStatus = [this](const std::string& s) { statuses.push_back(s); };

    // Update, and the daily schedule that starts with it, find no store to be held open.
    r.main().Command3d14.click();
    EXPECT_TRUE(r.host.messages.empty());
    EXPECT_EQ(r.main().Outline1.count(), 0u);
    // Starts the run as the daily schedule does, without a click on the start button.
    r.app.scheduler().scheduledTransfer();

    // The missing directory fails the outgoing part but does not end the program.
    EXPECT_FALSE(r.host.endedWith.has_value());
    EXPECT_EQ(statuses,
              (std::vector<std::string>{kStatusReading, kStatusNoIncoming, kStatusOutgoing, kStatusFailed}));
    // The InBox is purged; the OutBox memos cannot be sent, are reported and stay.
    EXPECT_EQ(r.host.messages, std::vector<std::string>{"Error 53 : File not found"});
    const auto all = memos();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].status, 4);
    // The option to delete sent memos is on, but nothing was sent, so the three memos stay.
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(all[i].status, 1) << i;
    EXPECT_TRUE(r.main().Timer1.enabled());
}

TEST_F(TransferRunTest, CheckTimerStopsForTheRun) {
    start("");
    std::vector<bool> timerDuringRun;
    // Replaces the recorder that start() installed, so the statuses member stays empty in this
    // test.
    r.app.transfer().onStatus = [&](const std::string&) {
        timerDuringRun.push_back(r.main().Timer1.enabled());
    };
    run();
    // One value for each of the four status texts, the final one included: the timer comes back
    // only after the last text.
    EXPECT_EQ(timerDuringRun, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(r.main().Timer1.enabled());
}

TEST_F(TransferRunTest, MovingSentMailWithoutASentMailCategorySendsNothing) {
    start("Move Sent= 1\r\n");
    // The stored SentMail category is gone from the memo file: the list has no selection.
    r.main().Combo4.setListIndex(-1);
    run();
    // Sending is held back altogether, because the memos could not be moved afterwards and would
    // still be in the OutBox for the next run.
    EXPECT_TRUE(outgoingFolder(pfcFile()).empty());
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(memos()[i].status, 1) << i;
    EXPECT_EQ(statuses.back(), kStatusFailed);
    // One failure for the whole outgoing part, not one for each memo.
    ASSERT_EQ(r.app.transfer().summary().failures.size(), 1u);
    EXPECT_NE(r.app.transfer().summary().failures[0].cause.find("no SentMail category is chosen"),
              std::string::npos);
}

TEST_F(TransferRunTest, MessageThatCannotBeWrittenKeepsItsMemo) {
    // One free index entry: not enough for a message's two records.
    start("Delete Sent= 1\r\n", standardMemos(), 1);
    run();
    EXPECT_EQ(r.host.messages,
              std::vector<std::string>{"Error 57 : the index table has fewer than two free entries"});
    EXPECT_TRUE(outgoingFolder(pfcFile()).empty());
    const auto all = memos();
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(all[i].status, 1) << i;
    EXPECT_EQ(statuses.back(), kStatusFailed);
    ASSERT_EQ(r.app.transfer().summary().failures.size(), 1u);
    EXPECT_EQ(r.app.transfer().summary().failures[0].step, TransferStep::Outgoing);
}

TEST_F(TransferRunTest, LeftoverScratchFileIsNotMerged) {
    start("");
    // The filler stands for what an interrupted run could leave behind; merged by mistake, it
    // would spoil the memo file.
    writeFile(memoFile().parent_path() / "Temp2.tmp", std::string(300, 'J'));
    queue({0});
    run();
    const auto all = memos();
    // Five old memos and the one queued message, with nothing from the leftover file.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[5].text, rendered("Lunch", "ann@aol.com", "Noon at the usual place."));
    EXPECT_FALSE(fileExists(memoFile().parent_path() / "Temp2.tmp"));
}

}  // namespace
}  // namespace qb::test

namespace qb::test {
namespace {

// An OutBox memo that gives no letter stays in the OutBox, whatever Delete sent mail says, and
// the run says why; one whose lines end in a line feed alone is a letter like any other.
TEST(OutBoxMemosThatGiveNoLetter, StayInTheOutBoxWithTheirReason) {
    struct Case {
        const char* name;
        std::string memo;
        std::string reason;  // empty: the memo gives a letter
    };
    const Case cases[] = {
        {"lines ending in a line feed alone", "to: ann@aol.com\nsubject: Hi\n\nHello Ann\nBye", ""},
        {"no recipient line", "Shopping\r\nbread\r\n\r\nmilk",
         std::string(noLetterReason(NoLetter::NoRecipientLine))},
        {"a recipient line with no address", "to:\r\nsubject: s\r\n\r\nbody",
         std::string(noLetterReason(NoLetter::EmptyRecipient))},
        {"a lone recipient line without a line break", "to: ann@aol.com",
         std::string(noLetterReason(NoLetter::RecipientOnLastLine))},
        {"the recipient on the seventh line", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nto: ann@aol.com\r\n\r\nbody",
         std::string(noLetterReason(NoLetter::NoRecipientLine))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Running r;
        TransferStore s = transferStore();
        MemoPadBuilder memos = transferMemoPad();
        memos.addMemo(c.memo, kOutBox);
        layOutTransfer(r.inst, s.builder, memos, "Delete Sent= 1\r\n");
        r.app.startUp();
        r.main().Command3d11.click();
        EXPECT_EQ(r.main().Label2.caption(), kStatusDone);
        const auto& summary = r.app.transfer().summary();
        const auto letters = outgoingFolder(r.inst.aolDir() / "organize" / "jdoe");
        const auto memo = readMemos(r.inst.memoPadOf("JoDoe"), "JoDoe").at(0);
        if (c.reason.empty()) {
            ASSERT_EQ(letters.size(), 1u);
            EXPECT_EQ(letters[0].text, "Hi\r\nTo: ann@aol.com\r\n\r\nHello Ann\r\nBye");
            EXPECT_EQ(memo.status, 4);  // deleted, as sent
            EXPECT_TRUE(summary.memosLeftInOutbox.empty());
        } else {
            EXPECT_TRUE(letters.empty());
            EXPECT_EQ(memo, (MemoRecord{1, kOutBox, c.memo}));
            ASSERT_EQ(summary.memosLeftInOutbox.size(), 1u);
            EXPECT_EQ(summary.memosLeftInOutbox[0].reason, c.reason);
            EXPECT_EQ(summary.memosLeftInOutbox[0].title, c.memo.substr(0, c.memo.find_first_of("\r\n")));
            EXPECT_EQ(summary.memosMarkedSent, 0u);
        }
    }
}

}  // namespace
}  // namespace qb::test
