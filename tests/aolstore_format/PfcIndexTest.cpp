#include <gtest/gtest.h>

#include <cstring>

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "support/PfcFixtures.h"

namespace qb::pfc::test {
namespace {

using samples::PfcBuilder;
using samples::PfcRef;

void putEntry(std::string& file, std::uint64_t at, std::uint32_t value) {
    for (int i = 0; i < 3; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(PfcIndex, ScanRecordsEveryEntryFromTwoAndTheClosingOne) {
    auto s = standardStore();
    s.builder.setTableEnd(samples::PfcTableEnd::ClosingEntry);
    const std::string file = s.builder.build();
    PfcIndex index = PfcIndex::scan(bytesOf(file));
    // Entries 2..17 and the closing entry 18, which points at no record but is recorded.
    ASSERT_EQ(index.recordedCount(), 17u);
    for (PfcRef ref = 2; ref <= 13; ++ref) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(index.positionOf(ref), s.builder.keyOf(ref));
        EXPECT_EQ(index.recordOffset(ref), s.builder.offsetOf(ref));
    }
    for (PfcRef ref = 14; ref <= 17; ++ref) {
        EXPECT_EQ(index.positionOf(ref), 1u) << "free entry " << ref;
        EXPECT_EQ(index.recordOffset(ref), std::nullopt);
    }
    EXPECT_EQ(index.positionOf(18), 2u);  // the closing entry targets offset 1
    EXPECT_EQ(index.findFree(0), 12u);
    EXPECT_EQ(index.findFree(13), 13u);
    // Entries claimed one after another: each search goes on from the last one claimed, and a
    // search from a slot still finds what lies at it.
    index.setOffset(12, 5000);
    EXPECT_EQ(index.findFree(0), 13u);
    index.setOffset(13, 5200);
    index.setOffset(14, 5400);
    EXPECT_EQ(index.findFree(0), 15u);
    EXPECT_EQ(index.findFree(15), 15u);
    index.setOffset(15, 5600);
    EXPECT_EQ(index.findFree(0), std::nullopt);
    EXPECT_EQ(index.findFree(3), std::nullopt);
}

TEST(PfcIndex, ReferencesOutsideTheTableResolveToNothing) {
    const PfcIndex index = PfcIndex::scan(bytesOf(standardStore().builder.build()));
    for (const std::uint32_t ref : {0u, 1u, 18u, 0xFFFFFFu}) {
        EXPECT_EQ(index.positionOf(ref), std::nullopt) << ref;
        EXPECT_EQ(index.recordOffset(ref), std::nullopt) << ref;
    }
}

TEST(PfcIndex, ScanRunsToTheEndOfFileWhenNoEntryEndsIt) {
    PfcBuilder b;
    b.setTableEnd(samples::PfcTableEnd::EndOfFile);
    const PfcRef f = b.addFolder(PfcBuilder::kRoot, "Mail");
    b.addMail(f, "a", "b", "s", "x");
    const PfcIndex index = PfcIndex::scan(bytesOf(b.build()));
    EXPECT_EQ(index.recordedCount(), 3u);  // entries 2, 3, 4: every entry read
    EXPECT_EQ(index.slot(2), b.keyOf(4));
}

// A client leaves zero bytes (or data of its own) after the table; only its stored length tells
// where the table ends. Without one, zero bytes read as free entries.
TEST(PfcIndex, StoredLengthEndsTheTableWhateverFollowsIt) {
    for (const auto end : {samples::PfcTableEnd::StoredLength, samples::PfcTableEnd::EndOfFile}) {
        const bool stored = end == samples::PfcTableEnd::StoredLength;
        SCOPED_TRACE(stored ? "stored length" : "no stored length");
        PfcBuilder b;
        b.setTableEnd(end);
        b.addFolder(PfcBuilder::kRoot, "A");
        b.addFreeEntries(1);
        b.setBytesAfterTable(std::string(64, '\0'));
        const PfcIndex index = PfcIndex::scan(bytesOf(b.build()));
        EXPECT_EQ(index.recordedCount(), stored ? 2u : 18u);
        EXPECT_EQ(index.findFree(0), 1u);
        EXPECT_EQ(index.findFree(2), stored ? std::nullopt : std::optional<std::size_t>(2));
    }
    // A length that runs past the end of the file ends nothing: the file's end does.
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "A");
    std::string file = b.build();
    putEntry(file, b.indexTableOffset() + 4, 0xFFFF);
    EXPECT_EQ(PfcIndex::scan(bytesOf(file)).recordedCount(), 1u);
}

TEST(PfcIndex, FreeEntryInTheMiddleDoesNotEndTheScan) {
    PfcBuilder b;
    b.setTableEnd(samples::PfcTableEnd::ClosingEntry);
    b.addFolder(PfcBuilder::kRoot, "A");
    b.addFreeEntries(2);
    b.addFolder(PfcBuilder::kRoot, "B");
    const PfcIndex index = PfcIndex::scan(bytesOf(b.build()));
    EXPECT_EQ(index.recordedCount(), 5u);  // 2, free 3 and 4, 5, closing 6
    EXPECT_EQ(index.slot(3), b.keyOf(5));
}

TEST(PfcIndex, EntryTwoThatIsNoRecordLeavesExactlyOneSlot) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "A");
    b.addFolder(PfcBuilder::kRoot, "B");
    std::string file = b.build();
    putEntry(file, b.entryOffset(2), 16);  // offset 16 holds P, not "RS"
    const PfcIndex index = PfcIndex::scan(bytesOf(file));
    ASSERT_EQ(index.recordedCount(), 1u);
    EXPECT_EQ(index.slot(0), 17u);
}

TEST(PfcIndex, EntryPointingPastTheEndEndsTheScan) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "A");
    b.addFolder(PfcBuilder::kRoot, "B");
    std::string file = b.build();
    putEntry(file, b.entryOffset(2), 0xFFFFF0);
    EXPECT_EQ(PfcIndex::scan(bytesOf(file)).recordedCount(), 1u);
    // A table offset past the end: nothing to scan.
    putEntry(file, 16, 0xFFFFF0);
    EXPECT_TRUE(PfcIndex::scan(bytesOf(file)).empty());
}

TEST(PfcIndex, TableCutInTheMiddleOfAnEntryStopsBeforeIt) {
    PfcBuilder b;
    b.setTableEnd(samples::PfcTableEnd::EndOfFile);
    b.addFolder(PfcBuilder::kRoot, "A");
    b.addFolder(PfcBuilder::kRoot, "B");
    const std::string file = b.build();
    EXPECT_EQ(PfcIndex::scan(bytesOf(file)).recordedCount(), 2u);
    EXPECT_EQ(PfcIndex::scan(bytesOf(file.substr(0, file.size() - 2))).recordedCount(), 1u);
}

TEST(PfcHeader, ReadsTheTableOffsetStampAndRootName) {
    PfcBuilder b("Filing Cabinet");
    b.setFileStamp("stamp-42");
    b.addFolder(PfcBuilder::kRoot, "A");
    const std::string file = b.build();
    EXPECT_EQ(indexTableOffset(bytesOf(file)), b.indexTableOffset());
    EXPECT_EQ(fileStamp(bytesOf(file)), "stamp-42");
    EXPECT_EQ(rootFolderName(bytesOf(file)), "Filing Cabinet");

    // Only the low 24 bits of the table offset count; a stamp of 80 bytes has no NUL.
    std::string altered = file;
    altered[19] = '\x7F';
    EXPECT_EQ(indexTableOffset(bytesOf(altered)), b.indexTableOffset());
    std::memset(altered.data() + 4158, 'S', 80);
    EXPECT_EQ(fileStamp(bytesOf(altered)), std::string(80, 'S'));
}

TEST(PfcHeader, FileTooShortForTheHeaderIsReportedWithItsOffset) {
    try {
        PfcIndex::scan(bytesOf(std::string(10, '\0')));
        FAIL() << "no error";
    } catch (const PfcError& e) {
        EXPECT_EQ(e.fault(), PfcFault::Truncated);
        EXPECT_EQ(e.offset(), 16u);
        EXPECT_EQ(std::string(e.what()),
                  "test.pfc: the index table offset (3 bytes) lies beyond the end of the file (length 10) at "
                  "offset 16");
    }
}

TEST(MessageKey, ParsesDecimalKeysWithLeadingSpaces) {
    EXPECT_EQ(parseMessageKey("4241"), 4241u);
    EXPECT_EQ(parseMessageKey("  17"), 17u);
    EXPECT_EQ(parseMessageKey("16777216"), 16777216u);
    for (const char* bad : {"", " ", "0", "12a", "-5", "16777217", "99999999999999999999"})
        EXPECT_EQ(parseMessageKey(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace qb::pfc::test
