#include <gtest/gtest.h>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/OutgoingWriter.h"
#include "aolstore/format/PfcIndex.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/FaultInjection.h"
#include "support/FileErrorExpect.h"
#include "support/PfcFixtures.h"
#include "support/TempDir.h"

namespace qb::pfc::test {
namespace {

using samples::PfcBuilder;
using samples::PfcFlashMail;
using samples::PfcRef;

std::uint32_t u24At(const std::string& f, std::uint64_t at) {
    return static_cast<std::uint8_t>(f[at]) | (static_cast<std::uint8_t>(f[at + 1]) << 8) |
           (static_cast<std::uint8_t>(f[at + 2]) << 16);
}

class OutgoingWriter : public ::testing::Test {
protected:
    void SetUp() override { clock.set({2024, 3, 5, 23, 59, 0}); }

    // Writes the store, scans it and collects its Outgoing FlashMail folder, as the transfer
    // run does before each message.
    void load(const std::string& file) {
        before = file;
        qb::test::writeFile(path, file);
        index = PfcIndex::scan(bytesOf(file));
    }
    AppendedMessage append(const OutgoingMessage& m) {
        const std::string now = qb::test::readFile(path);
        const CollectedFolder folder = collectFlashMailFolder(bytesOf(now), index, FlashMailFolder::Outgoing);
        BinaryFile file(path, OpenMode::ReadWrite);
        return appendOutgoingMessage(file, index, folder, m, clock);
    }
    AppendedBatch appendAll(const std::vector<OutgoingMessage>& messages) {
        const std::string now = qb::test::readFile(path);
        const CollectedFolder folder = collectFlashMailFolder(bytesOf(now), index, FlashMailFolder::Outgoing);
        BinaryFile file(path, OpenMode::ReadWrite);
        return appendOutgoingMessages(file, index, folder, messages, clock);
    }
    std::string after() const { return qb::test::readFile(path); }

    qb::test::TempDir dir;
    std::filesystem::path path = dir / "screenname";
    TestClock clock;
    PfcIndex index;
    std::string before;
};

// Entries 2 to 8 all in use (five folders and the FlashMail folders), then the free ones.
PfcBuilder storeWithFreeEntries(std::size_t count) {
    PfcBuilder b;
    for (const char* name : {"Mail", "A", "B", "C", "D"}) b.addFolder(PfcBuilder::kRoot, name);
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingEnglish);
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    b.addFreeEntries(count);
    return b;
}

OutgoingMessage message(std::string to, std::string subject, std::string body = "Body") {
    return {std::move(to), "", std::move(subject), "AOL 3.0 stamp", std::move(body)};
}

TEST_F(OutgoingWriter, AppendsTheSummaryRecordAsTheClientWritesIt) {
    auto s = standardStore();
    load(s.builder.build());
    OutgoingMessage m = message("Bob", "Hello");
    m.cc = "Carol";
    const AppendedMessage w = append(m);
    const std::string file = after();

    EXPECT_EQ(w.summaryOffset, before.size());
    EXPECT_EQ(w.contentOffset, before.size() + 134);
    EXPECT_EQ(w.summaryRef, 14u);  // the first two free entries
    EXPECT_EQ(w.contentRef, 15u);
    std::string expected("RS\0\0\x7E\0\0\0\x08\x00\x28\x00\x02\x00#\x10\x00\x01", 18);
    expected += std::string(8, '\0');
    expected += "03/05\tBob       \tHello" + std::string(58, '\0');
    expected += std::string("\x07\x16", 2) + std::string(6, '\0');
    expected += std::string("\x0F\0\0\0", 4);  // 114: content entry 15
    expected += std::string(4, '\0');          // 118: nothing after it yet
    expected += std::string(1, static_cast<char>(s.unsent)) + std::string(3, '\0');  // 122: previous
    expected += std::string("\x08", 1) + std::string(7, '\0');
    ASSERT_EQ(expected.size(), 134u);
    EXPECT_EQ(file.substr(w.summaryOffset, 134), expected);

    // Content record: the date of tag 5 at 40, the record length, one body block of kind 0.
    const std::uint32_t c = w.contentOffset;
    EXPECT_EQ(file.substr(c, 4), std::string("RS\0\0", 4));
    EXPECT_EQ(u24At(file, c + 4), file.size() - c - 8);
    EXPECT_EQ(file.substr(c + 8, 4), "AOLH");
    EXPECT_EQ(file.substr(c + 40, 15), std::string("\x05\0\x05\x08\0\0\0"
                                                   "03/05/24",
                                                   15));
    const std::uint32_t body = c + 8 + u24At(file, c + 12);
    EXPECT_EQ(file.substr(body - 4, 4), "AOLF");
    EXPECT_EQ(file.substr(body, 28), std::string("AOLH\x1C\0\0\0\x0C\0\x02\0\0\x0D\0\x07\x04\0\0\0Body"
                                                 "AOLF",
                                                 28));
    EXPECT_EQ(body + 28, file.size());

    // The two entries and the link; every other byte as before.
    const std::uint32_t table = u24At(file, 16);
    EXPECT_EQ(u24At(file, table + 12 + 4 * 14), w.summaryOffset);
    EXPECT_EQ(u24At(file, table + 12 + 4 * 15), w.contentOffset);
    EXPECT_EQ(u24At(file, s.builder.offsetOf(s.unsent) + 118), 14u);
    std::string restored = file.substr(0, before.size());
    for (const std::uint64_t at : {std::uint64_t{table} + 12 + 4 * 14, std::uint64_t{table} + 12 + 4 * 15,
                                   std::uint64_t{s.builder.offsetOf(s.unsent)} + 118})
        restored.replace(at, 4, before.substr(at, 4));
    EXPECT_TRUE(restored == before) << "bytes changed outside the entries and the link";

    // The loaded index follows the file.
    EXPECT_EQ(index.slots(), PfcIndex::scan(bytesOf(file)).slots());
}

// Every byte of the content record, spelled out field by field: tag, type, value.
TEST_F(OutgoingWriter, WritesTheContentRecordFieldByField) {
    load(storeWithFreeEntries(2).build());
    const AppendedMessage w = append(message("Bob", "Hello"));  // no Cc
    using std::string_literals::operator""s;
    const std::string header =
        "AOLH"s + "\x8F\0\0\0"s +                  // 143 bytes, "AOLH" to "AOLF"
        "\x01\0\x02\0\0"s + "\x02\0\x02\x01\0"s +  // tags 1, 2
        "\x03\0\x04\0\0\0\0"s + "\x04\0\x04\0\0\0\0"s + "\x05\0\x05\x08\0\0\0"s + "03/05/24" +  // date
        "\x06\0\x05\0\0\0\0"s +                                                                 // no sender
        "\x07\0\x05\x03\0\0\0"s + "Bob" +                                                       //
        "\x08\0\x05\0\0\0\0"s +                                                                 // empty Cc
        "\x09\0\x05\0\0\0\0"s +                                                                 //
        "\x0A\0\x05\x05\0\0\0"s + "Hello" +                                                     //
        "\x0B\0\x05\x0D\0\0\0"s + "AOL 3.0 stamp" + "\x0E\0\x02\0\0"s + "\x0F\0\x02\0\0"s +     // tags 14, 15
        "\x10\0\x05\0\0\0\0"s + "\x11\0\x05\0\0\0\0"s + "\x12\0\x03\0\0"s + "AOLF";  // tag 18: no trailer
    const std::string body =
        "AOLH\x1C\0\0\0"s + "\x0C\0\x02\0\0"s + "\x0D\0\x07\x04\0\0\0"s + "Body" + "AOLF";
    ASSERT_EQ(header.size(), 143u);
    const std::string expected = "RS\0\0\xAB\0\0\0"s + header + body;  // 171 = 143 + 28
    EXPECT_EQ(after().substr(w.contentOffset), expected);
}

// Free entries are taken lowest first wherever they lie, and the message goes after the
// folder's last record whatever that record's status.
// Entry 3 free, the FlashMail folders, and in Outgoing an unsent mail (4, content 5).
PfcBuilder storeWithAFreeEntryFirst(PfcRef& outgoing) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "Mail");  // 2
    b.addFreeEntries(1);                     // 3
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Incoming, PfcBuilder::kIncomingGerman);
    outgoing = b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingGerman);
    b.addMail(outgoing, "", "A", "unsent", "x", '#');
    return b;
}

TEST_F(OutgoingWriter, TakesTheLowestFreeEntriesAndLinksAfterAReadLastRecord) {
    PfcRef out = 0;
    PfcBuilder b = storeWithAFreeEntryFirst(out);
    const PfcRef last = b.addMail(out, "", "B", "sent", "x", '$');  // 6, content 9
    b.addFreeEntries(1);                                            // 10
    load(b.build());
    const AppendedMessage w = append(message("C", "new"));
    EXPECT_EQ(w.summaryRef, 3u);
    EXPECT_EQ(w.contentRef, 10u);
    const std::string file = after();
    EXPECT_EQ(u24At(file, b.offsetOf(last) + 118), 3u);
    EXPECT_EQ(u24At(file, w.summaryOffset + 122), last);
    EXPECT_EQ(u24At(file, w.summaryOffset + 114), 10u);
    EXPECT_EQ(u24At(file, b.offsetOf(out) + 130), 4u);  // the chain still starts where it did
    const auto collected = collectFlashMailFolder(bytesOf(file), index, FlashMailFolder::Outgoing);
    ASSERT_EQ(collected.unread.size(), 2u);
    EXPECT_EQ(collected.unread[1].entryRef, 3u);
}

TEST_F(OutgoingWriter, WrittenMessageReadsBackThroughTheReader) {
    auto s = standardStore();
    load(s.builder.build());
    OutgoingMessage m = message("someone.with.a.long@address", std::string(70, 's'), "Line one\r\nLine two");
    m.cc = "Carol";
    const AppendedMessage w = append(m);
    const std::string file = after();
    const PfcIndex fresh = PfcIndex::scan(bytesOf(file));
    const auto listing = listFolderItems(bytesOf(file), fresh, s.builder.keyOf(s.sent));
    ASSERT_EQ(listing.items.size(), 3u);
    // The listing line cuts the recipient to 10 characters and the subject to 63 bytes.
    EXPECT_EQ(listing.items[2].line, "03/05\tsomeone.wi\t" + std::string(63, 's'));
    EXPECT_EQ(listing.items[2].key, w.summaryOffset + 1);
    const RenderedMessage r = renderMessage(bytesOf(file), fresh, listing.items[2].key);
    EXPECT_EQ(r.text, std::string(70, 's') +
                          "\r\nTo: someone.with.a.long@address\r\nCc: Carol\r\n\r\nLine one\r\nLine two");
    EXPECT_FALSE(r.damage);
    const auto collected = collectFlashMailFolder(bytesOf(file), fresh, FlashMailFolder::Outgoing);
    ASSERT_EQ(collected.unread.size(), 2u);
    EXPECT_EQ(collected.lastRef, w.summaryRef);
}

TEST_F(OutgoingWriter, ListingLineRecipientIsPaddedOrCut) {
    const std::pair<std::string, std::string> cases[] = {
        {"0123456789", "0123456789"}, {"Bob", "Bob       "}, {"LongerThanTen", "LongerThan"}};
    for (const auto& [to, shown] : cases) {
        auto s = standardStore();
        load(s.builder.build());
        const AppendedMessage w = append(message(to, "S"));
        EXPECT_EQ(after().substr(w.summaryOffset + 26, 20), "03/05\t" + shown + "\tS" + std::string(2, '\0'))
            << to;
        const RenderedMessage r = renderMessage(bytesOf(after()), index, w.summaryOffset + 1);
        EXPECT_EQ(r.text, "S\r\nTo: " + to + "\r\n\r\nBody");
    }
}

TEST_F(OutgoingWriter, EmptyFolderGetsTheMessageAsItsFirstChild) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "Mail");
    const PfcRef out =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingFrench);
    b.addFreeEntries(2);
    load(b.build());
    const AppendedMessage w = append(message("x", "y", ""));
    const std::string file = after();
    EXPECT_EQ(u24At(file, b.offsetOf(out) + 130), w.summaryRef);
    EXPECT_EQ(u24At(file, w.summaryOffset + 122), 0u);
    // An empty body is a block of 24 bytes with data length 0.
    EXPECT_EQ(file.substr(file.size() - 24), std::string("AOLH\x18\0\0\0\x0C\0\x02\0\0\x0D\0\x07\0\0\0\0"
                                                         "AOLF",
                                                         24));
    const auto collected = collectFlashMailFolder(bytesOf(file), index, FlashMailFolder::Outgoing);
    ASSERT_EQ(collected.unread.size(), 1u);
    EXPECT_EQ(renderMessage(bytesOf(file), index, collected.unread[0].key).text, "y\r\nTo: x\r\n\r\n");
    // The folder table from the index kept across the write names the new first child.
    EXPECT_EQ(readFolderTree(bytesOf(file), index).folderTable.at(1), w.summaryOffset + 1);
}

TEST_F(OutgoingWriter, SecondMessageTakesTheNextEntriesAndFollowsTheFirst) {
    auto s = standardStore();
    load(s.builder.build());
    const AppendedMessage first = append(message("a", "first"));
    const AppendedMessage second = append(message("b", "second"));
    EXPECT_EQ(second.summaryRef, 16u);
    EXPECT_EQ(second.contentRef, 17u);
    const std::string file = after();
    EXPECT_EQ(u24At(file, first.summaryOffset + 118), second.summaryRef);
    EXPECT_EQ(u24At(file, second.summaryOffset + 122), first.summaryRef);
    const auto listing =
        listFolderItems(bytesOf(file), PfcIndex::scan(bytesOf(file)), s.builder.keyOf(s.sent));
    ASSERT_EQ(listing.items.size(), 4u);
    EXPECT_EQ(listing.items[3].key, second.summaryOffset + 1);
    // The index kept across the writes follows the new links too.
    EXPECT_EQ(listFolderItems(bytesOf(file), index, s.builder.keyOf(s.sent)).items.size(), 4u);
    // No free entry is left: a third message is refused.
    EXPECT_FILE_ERROR(append(message("c", "third")), FileErrorKind::Io,
                      path.string() + ": the index table has fewer than two free entries at offset 6815");
}

TEST_F(OutgoingWriter, ABatchIsChainedInMemoryAndLinkedInByOneWrite) {
    load(storeWithFreeEntries(6).build());
    faults::resetCount();
    const AppendedBatch batch = appendAll({message("a", "one"), message("b", "two"), message("c", "three")});
    // The records of all three, their six neighbouring entries, the sync, the link: as for one.
    EXPECT_EQ(faults::count(), 4);
    ASSERT_FALSE(batch.refused);
    ASSERT_EQ(batch.appended.size(), 3u);
    const std::string file = after();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const AppendedMessage& m = batch.appended[i];
        EXPECT_EQ(u24At(file, m.summaryOffset + 122), i == 0 ? 0u : batch.appended[i - 1].summaryRef);
        EXPECT_EQ(u24At(file, m.summaryOffset + 118), i == 2 ? 0u : batch.appended[i + 1].summaryRef);
        EXPECT_EQ(u24At(file, m.summaryOffset + 114), m.contentRef);
        EXPECT_EQ(m.contentOffset, m.summaryOffset + 134);
        EXPECT_GT(m.summaryOffset, i == 0 ? before.size() - 1 : batch.appended[i - 1].contentOffset);
    }
    const auto collected =
        collectFlashMailFolder(bytesOf(file), PfcIndex::scan(bytesOf(file)), FlashMailFolder::Outgoing);
    ASSERT_EQ(collected.unread.size(), 3u);
    EXPECT_EQ(collected.unread[2].entryRef, batch.appended[2].summaryRef);
    EXPECT_EQ(collectFlashMailFolder(bytesOf(file), index, FlashMailFolder::Outgoing).unread.size(), 3u);
}

TEST_F(OutgoingWriter, AMessageRefusedInABatchStopsItThereAndThoseBeforeItGoIn) {
    const struct {
        const char* name;
        std::size_t freeEntries;
        std::vector<OutgoingMessage> messages;
        PfcFault fault;
        std::size_t written;
    } cases[] = {
        {"the second too long",
         6,
         {message("a", "one"), message("b", std::string(65536, 's')), message("c", "three")},
         PfcFault::TooLong,
         1},
        {"no entries left for the third",
         4,
         {message("a", "one"), message("b", "two"), message("c", "three")},
         PfcFault::NoFreeEntry,
         2},
        {"the first too long",
         6,
         {message("a", "one", std::string(65536, 'b')), message("b", "two")},
         PfcFault::TooLong,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(storeWithFreeEntries(c.freeEntries).build());
        const AppendedBatch batch = appendAll(c.messages);
        ASSERT_TRUE(batch.refused);
        ASSERT_EQ(batch.appended.size(), c.written);
        try {
            std::rethrow_exception(batch.refused);
        } catch (const PfcError& e) {
            EXPECT_EQ(e.fault(), c.fault);
        }
        const std::string file = after();
        const auto collected =
            collectFlashMailFolder(bytesOf(file), PfcIndex::scan(bytesOf(file)), FlashMailFolder::Outgoing);
        ASSERT_EQ(collected.unread.size(), batch.appended.size());
        for (std::size_t i = 0; i < batch.appended.size(); ++i)
            EXPECT_EQ(collected.unread[i].entryRef, batch.appended[i].summaryRef);
        if (c.written == 0) {
            EXPECT_TRUE(file == before) << "the file changed";
        }
    }
}

TEST_F(OutgoingWriter, RefusesWhatTheFormatCannotHoldAndWritesNothing) {
    struct Case {
        const char* name;
        std::size_t freeEntries;
        OutgoingMessage m;
        PfcFault fault;
        const char* problem;
    };
    const Case cases[] = {
        {"one free entry", 1, message("a", "b"), PfcFault::NoFreeEntry,
         "the index table has fewer than two free entries"},
        {"no free entry", 0, message("a", "b"), PfcFault::NoFreeEntry,
         "the index table has fewer than two free entries"},
        {"subject of 65,536 bytes", 2, message("a", std::string(65536, 's')), PfcFault::TooLong,
         "the subject is 65536 bytes long; at most 65535 fit"},
        {"body of 65,536 bytes", 2, message("a", "b", std::string(65536, 'b')), PfcFault::TooLong,
         "the body is 65536 bytes long; at most 65535 fit"},
        {"body whose block would pass 65,535", 2, message("a", "b", std::string(65512, 'b')),
         PfcFault::TooLong, "the body block is 65536 bytes long; at most 65535 fit"},
        {"texts whose record would pass 65,535",
         2,
         {std::string(30000, 't'), std::string(30000, 'c'), "s", "", std::string(6000, 'b')},
         PfcFault::TooLong,
         "the content record is 66147 bytes long; at most 65535 fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(storeWithFreeEntries(c.freeEntries).build());
        const PfcIndex loaded = index;
        try {
            append(c.m);
            ADD_FAILURE() << "written";
        } catch (const PfcError& e) {
            EXPECT_EQ(e.fault(), c.fault);
            EXPECT_EQ(e.problem(), c.problem);
        }
        EXPECT_TRUE(after() == before) << "the file changed";
        EXPECT_EQ(index.slots(), loaded.slots());
    }
}

// The client's readers look for entries only inside the table's stored length, and a client may
// put other data behind it: zero bytes there are no room for a message.
TEST_F(OutgoingWriter, NeverClaimsEntriesBeyondTheTablesStoredLength) {
    PfcBuilder full = storeWithFreeEntries(0);
    full.setBytesAfterTable(std::string(64, '\0'));
    load(full.build());
    try {
        append(message("a", "b"));
        ADD_FAILURE() << "written";
    } catch (const PfcError& e) {
        EXPECT_EQ(e.fault(), PfcFault::NoFreeEntry);
    }
    EXPECT_TRUE(after() == before) << "the file changed";

    // A table without a stored length reads on into the zero bytes, as it always has.
    PfcBuilder unbounded = storeWithFreeEntries(0);
    unbounded.setTableEnd(samples::PfcTableEnd::EndOfFile);
    unbounded.setBytesAfterTable(std::string(64, '\0'));
    load(unbounded.build());
    EXPECT_EQ(append(message("a", "b")).summaryRef, 9u);
}

// A table whose stored length reaches past the end of the file (cut short, or a damaged
// length): records appended there would lie inside the table and read as its entries.
TEST_F(OutgoingWriter, RefusesAStoreWhoseTableReachesPastTheEndOfTheFile) {
    const PfcBuilder b = storeWithFreeEntries(2);
    std::string file = b.build();
    const std::uint64_t lengthAt = b.indexTableOffset() + 4;
    const std::uint32_t oneEntryMore = u24At(file, lengthAt) + 4;
    for (int i = 0; i < 3; ++i) file[lengthAt + i] = static_cast<char>(oneEntryMore >> (8 * i));
    load(file);
    try {
        append(message("a", "b"));
        ADD_FAILURE() << "written";
    } catch (const PfcError& e) {
        EXPECT_EQ(e.fault(), PfcFault::Truncated);
        EXPECT_EQ(e.problem(), "the index table's length reaches past the end of the file");
    }
    EXPECT_TRUE(after() == before) << "the file changed";
}

TEST_F(OutgoingWriter, RefusesToGrowTheFilePastTwentyFourBits) {
    PfcBuilder b = storeWithFreeEntries(2);
    const PfcRef mail = 2;
    // Fill the file to within a few hundred bytes of 2^24 with large bodies.
    while (b.indexTableOffset() < (1u << 24) - 66000) b.addMail(mail, "a", "b", "c", std::string(65000, 'x'));
    const std::uint32_t room = (1u << 24) - b.indexTableOffset() - 300;
    b.addMail(mail, "a", "b", "c", std::string(room, 'x'));
    load(b.build());
    ASSERT_GT(before.size(), (1u << 24) - 400);
    try {
        append(message("a", "b", std::string(300, 'y')));
        ADD_FAILURE() << "written";
    } catch (const PfcError& e) {
        EXPECT_EQ(e.fault(), PfcFault::FileTooLarge);
    }
    EXPECT_TRUE(after() == before) << "the file changed";
}

TEST_F(OutgoingWriter, RefusesAFolderThatWasNotAccepted) {
    auto s = standardStore("My outbox");
    load(s.builder.build());
    try {
        append(message("a", "b"));
        ADD_FAILURE() << "written";
    } catch (const PfcError& e) {
        EXPECT_EQ(e.fault(), PfcFault::BadFolder);
    }
    EXPECT_TRUE(after() == before) << "the file changed";
}

// Each file operation of the append fails in turn: the file is left byte for byte as it was
// (the failed steps are undone) and the index is unchanged; once every step passes, the whole
// message is there.
TEST_F(OutgoingWriter, FailureAtAnyWriteLeavesTheFileAsItWas) {
    // Free entries side by side take one write; entries apart take one each.
    PfcRef out = 0;
    PfcBuilder apart = storeWithAFreeEntryFirst(out);
    apart.addFreeEntries(1);  // after the mail's two entries
    const struct {
        const char* name;
        std::string store;
        long writes;
    } cases[] = {
        {"free entries side by side: the records, both entries, the sync, the link",
         standardStore().builder.build(), 4},
        {"free entries apart: the records, each entry, the sync, the link", apart.build(), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.store);
        const PfcIndex loaded = index;
        append(message("Bob", "Hello"));
        const std::string complete = after();

        long failAt = 0;
        for (;; ++failAt) {
            load(c.store);
            faults::armAt(failAt);
            bool failed = false;
            try {
                append(message("Bob", "Hello"));
            } catch (const FileError&) {
                failed = true;
            }
            faults::disarm();
            if (!failed) break;
            SCOPED_TRACE(failAt);
            EXPECT_TRUE(after() == before) << "the file changed";
            EXPECT_EQ(index.slots(), loaded.slots());
        }
        EXPECT_EQ(failAt, c.writes);
        EXPECT_TRUE(after() == complete) << "the message is not whole";
    }
}

}  // namespace
}  // namespace qb::pfc::test
