#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "pilot/GatheredWriter.h"
#include "pilot/MemoMerge.h"
#include "pilot/format/MemoFilePaths.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "samples/MemoPadBuilder.h"
#include "support/FileErrorExpect.h"
#include "support/TempDir.h"

namespace qb::pilot {
namespace {

namespace fs = std::filesystem;
using samples::MemoPadBuilder;
using test::readFile;
using test::writeFile;

// The result the merge must produce, spelled out from the old bytes: the bytes before the
// show header, the new show header, the rest with the field count raised, the new records.
std::string expectedMerge(const std::string& old, const MemoFileLayout& layout, const std::string& scratch,
                          std::uint32_t records) {
    std::string out = old.substr(0, layout.pathEnd) + std::string(kMergedShowHeader) +
                      old.substr(layout.showHeaderEnd) + scratch;
    const std::uint64_t count = layout.countOffset - layout.showHeaderEnd + layout.pathEnd + 12;
    const std::uint32_t value = layout.fieldCount + 6 * records;
    for (int i = 0; i < 3; ++i) out[count + i] = static_cast<char>(value >> (8 * i));
    return out;
}

struct MergeFixture {
    test::TempDir dir;
    fs::path memo = dir / "memopad.dat";
    fs::path scratch = dir / "Temp2.tmp";
    fs::path backup = dir / "memopad.MMT";
    std::string oldBytes;
    std::string scratchBytes;

    MergeFixture(const MemoPadBuilder& builder, const std::vector<std::string>& newTexts,
                 std::uint8_t category = 1)
        : oldBytes(builder.build()) {
        for (const auto& t : newTexts) scratchBytes += encodeNewMemoRecord(t, category);
        reset();
    }
    void reset() const {
        writeFile(memo, oldBytes);
        writeFile(scratch, scratchBytes);
    }
    MemoFileLayout merge(std::uint32_t n) const { return mergeMemoFile(memo, "PilotA", scratch, n); }
};

MemoPadBuilder sampleBook(std::string showHeader = "1 1 0 0 0 X") {
    MemoPadBuilder b("PilotA");
    b.setShowHeader(std::move(showHeader)).addCategory("InBox", "In").addCategory("OutBox", "Out");
    b.addMemo("first", 1, kStatusDeleted).addMemo("second\r\nline", 2).addMemo(std::string(300, 'x'), 0, 2);
    return b;
}

// A memo file only takes new records when its field count counts the records it holds: the
// book is given as many (deleted) records as the stored count needs.
MemoPadBuilder withRecordsFor(MemoPadBuilder b, std::uint32_t storedCount) {
    while (6 * b.memoCount() < (storedCount & 0xFFFFFF)) b.addMemo("pad", 0, kStatusDeleted);
    b.setFieldCount(storedCount);
    return b;
}

TEST(MemoMerge, ResultIsTheOldFileBehindTheNewShowHeaderWithTheRecordsAppended) {
    struct Case {
        const char* what;
        std::string showHeader;
        std::int64_t shift;  // how far the bytes after the show header move towards the end
    };
    const Case cases[] = {
        {"20-byte show header", std::string(19, 'h'), -8},
        {"empty show header", "", 11},
        {"show header of 11 characters", "1 1 0 0 0 X", 0},
        {"long show header", std::string(300, 'h'), 12 - 303},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MergeFixture f(withRecordsFor(sampleBook(c.showHeader), 720),
                       {"Hi", std::string(4100, 'y'), "third"});
        const MemoFileLayout before = readMemoFileLayout(bytesOf(f.oldBytes), "PilotA");
        const MemoFileLayout after = f.merge(3);

        const std::string merged = readFile(f.memo);
        EXPECT_EQ(merged, expectedMerge(f.oldBytes, before, f.scratchBytes, 3));
        EXPECT_EQ(static_cast<std::int64_t>(merged.size()),
                  static_cast<std::int64_t>(f.oldBytes.size() + f.scratchBytes.size()) + c.shift);
        EXPECT_EQ(static_cast<std::int64_t>(after.countOffset),
                  static_cast<std::int64_t>(before.countOffset) + c.shift);
        EXPECT_EQ(after.fieldCount, 738u);
        EXPECT_EQ(readMemoFileLayout(bytesOf(merged), "PilotA"), after);
        EXPECT_EQ(readMemoRecords(bytesOf(merged), after.firstTextOffset()).size(), 123u);
        EXPECT_FALSE(fs::exists(f.backup));
        EXPECT_FALSE(fs::exists(f.scratch));
    }
}

TEST(MemoMerge, NothingToAddIntoAnAlreadyMergedFileLeavesItAsItWas) {
    MergeFixture f(sampleBook("0 0 0 0 1 X"), {});
    f.merge(0);
    EXPECT_EQ(readFile(f.memo), f.oldBytes);
}

TEST(MemoMerge, FieldCountKeepsItsFourthByteAndCarriesIntoTheMiddleOne) {
    struct Case {
        std::uint32_t stored;
        std::uint32_t records;
        std::string bytesAfter;
    };
    const Case cases[] = {
        {0x7F0002D0, 3, std::string("\xE2\x02\x00\x7F", 4)},
        {0x00007FFE, 1, std::string("\x04\x80\x00\x00", 4)},
        {0x0000FFFC, 2, std::string("\x08\x00\x01\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MergeFixture f(withRecordsFor(sampleBook(), c.stored), std::vector<std::string>(c.records, "m"));
        const MemoFileLayout after = f.merge(c.records);
        EXPECT_EQ(readFile(f.memo).substr(after.countOffset, 4), c.bytesAfter);
    }
}

TEST(MemoMerge, ContentsAreReadInBlocksOf5000BytesAndWrittenInBatches) {
    test::TempDir dir;
    const std::string in = std::string(7, 'z') + std::string(69993, 'a') + std::string(7, 'b');
    writeFile(dir / "in", in);
    BinaryFile from(dir / "in", OpenMode::Read);
    BinaryFile out(dir / "out", OpenMode::Create);
    std::vector<std::uint8_t> batch(kMergeBatchSize);
    GatheredWriter writer(out, batch, kMergeBlockSize);
    faults::resetCount();
    EXPECT_EQ(writer.copyInBlocks(from, 7, 12000), 3u);  // 5,000, 5,000 and 2,000
    EXPECT_EQ(faults::count(), 0) << "nothing is written before a batch is full";
    writer.append(std::string_view("--"));
    // The block that reaches past 65,536 bytes fills the batch, which goes out whole.
    EXPECT_EQ(writer.copyInBlocks(from, 12007, 58000), 12u);
    EXPECT_EQ(faults::count(), 1);
    EXPECT_EQ(out.length(), kMergeBatchSize);
    EXPECT_EQ(writer.position(), 12000u + 2 + 58000);
    writer.flush();
    EXPECT_EQ(faults::count(), 2);
    out.close();
    EXPECT_TRUE(readFile(dir / "out") == in.substr(7, 12000) + "--" + in.substr(12007));
}

TEST(MemoMerge, UnusableOrMissingFilesAreNeverWritten) {
    struct Case {
        const char* what;
        std::string memo;  // empty: no memo file
        bool scratch;
        FileErrorKind kind;
        std::string text;  // DIR stands for the folder of the files
        bool backupLeft;
    };
    const std::string otherUser = MemoPadBuilder("PilotB").addMemo("theirs").build();
    const std::string good = sampleBook().build();
    const Case cases[] = {
        {"memo file of another user", otherUser, true, FileErrorKind::Io,
         "DIR/memopad.dat: the stored path does not end with PilotA\\memopad\\memopad.dat within the first "
         "200 "
         "bytes at offset 0",
         false},
        {"memo file cut inside its header", good.substr(0, 60), true, FileErrorKind::PastEnd,
         "DIR/memopad.dat: category 1 runs past the end of the file at offset 60", false},
        {"no memo file", "", true, FileErrorKind::NotFound,
         "cannot open DIR/memopad.dat: No such file or directory", false},
        {"no scratch file", good, false, FileErrorKind::NotFound,
         "cannot open DIR/Temp2.tmp: No such file or directory", true},
        {"memo file cut inside its last record", good.substr(0, good.size() - 5), true,
         FileErrorKind::PastEnd,
         "DIR/memopad.dat: record 3 is cut short by the end of the file at offset 257", false},
        {"memo file whose field count counts more records", sampleBook().setFieldCount(24).build(), true,
         FileErrorKind::Io,
         "DIR/memopad.dat: the field count 24 does not count the 3 records of the file (18 fields) at offset "
         "138",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        if (!c.memo.empty()) writeFile(dir / "memopad.dat", c.memo);
        if (c.scratch) writeFile(dir / "Temp2.tmp", encodeNewMemoRecord("Hi", 1));
        std::string text = c.text;
        if (const auto at = text.find("DIR"); at != std::string::npos)
            text.replace(at, 3, dir.path().string());
        EXPECT_FILE_ERROR(mergeMemoFile(dir / "memopad.dat", "PilotA", dir / "Temp2.tmp", 1), c.kind, text);
        if (!c.memo.empty()) {
            EXPECT_EQ(readFile(dir / "memopad.dat"), c.memo);
        }
        EXPECT_EQ(fs::exists(dir / "memopad.MMT"), c.backupLeft);
    }
    test::TempDir dir;
    EXPECT_FILE_ERROR(mergeMemoFile(dir / "gone" / "memopad.dat", "PilotA", dir / "Temp2.tmp", 0),
                      FileErrorKind::PathNotFound,
                      "path not found: " + (dir / "gone" / "memopad.dat").string());
}

TEST(MemoMerge, SecondWriterIsRefusedWhileTheFileIsHeld) {
    MergeFixture f(sampleBook(), {"Hi"});
    BinaryFile holder(f.memo, OpenMode::ReadWrite, ShareMode::DenyWrite);
    try {
        f.merge(1);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileErrorKind::AccessDenied);
    }
    EXPECT_EQ(readFile(f.memo), f.oldBytes);
}

TEST(MemoMerge, FailureAtAnyWriteCopyFlushOrRenameLeavesTheOldFile) {
    // Large enough for several batches of blocks.
    MemoPadBuilder book = sampleBook(std::string(20, 'h'));
    for (int i = 0; i < 50; ++i) book.addMemo(std::string(3000, static_cast<char>('a' + i)), 1);
    MergeFixture f(book, {std::string(6000, 'n'), "Hi"});
    const std::string expected =
        expectedMerge(f.oldBytes, readMemoFileLayout(bytesOf(f.oldBytes), "PilotA"), f.scratchBytes, 2);

    faults::resetCount();
    f.merge(2);
    const long operations = faults::count();
    ASSERT_GE(operations, 7);  // the link, three batches, the field count, the flush, the rename
    ASSERT_EQ(readFile(f.memo), expected);

    // The first operation links the backup copy; a file system that cannot link gets a copy.
    f.reset();
    faults::armAt(0);
    f.merge(2);
    faults::disarm();
    EXPECT_EQ(readFile(f.memo), expected);
    EXPECT_FALSE(fs::exists(f.backup));

    for (long k = 1; k < operations; ++k) {
        SCOPED_TRACE(k);
        f.reset();
        faults::armAt(k);
        EXPECT_THROW(f.merge(2), FileError);
        faults::disarm();
        EXPECT_EQ(readFile(f.memo), f.oldBytes);
        EXPECT_EQ(readFile(f.backup), f.oldBytes);
        EXPECT_TRUE(fs::exists(f.scratch));
    }
    // What a failed merge leaves behind does not stand in the way of the next one.
    f.reset();
    f.merge(2);
    EXPECT_EQ(readFile(f.memo), expected);
}

TEST(MemoMerge, AnEditByAnotherProgramDuringTheMergeIsKept) {
    // The bytes of a file changed just before they were read are compared with the file again; a
    // file last changed long before is known by its time, which any edit moves on.
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "changed an hour before" : "changed just before");
        MemoPadBuilder book = sampleBook();
        for (int i = 0; i < 30; ++i) book.addMemo(std::string(3000, static_cast<char>('a' + i)), 1);
        MergeFixture f(book, {"Hi"});
        if (settled) fs::last_write_time(f.memo, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // While the new file is being written, another program changes a byte of the memo file
        // in place, as the Pilot Desktop may.
        std::string edited = f.oldBytes;
        edited[edited.size() - 20] = 'E';
        bool changed = false;
        faults::observe([&](const char* operation, const std::string& path) {
            if (!changed && std::string_view(operation) == "write" &&
                path.find("memopad.dat.") != std::string::npos) {
                changed = true;
                BinaryFile(f.memo, OpenMode::ReadWrite).writeAt(edited.size() - 20, std::string_view("E"));
            }
        });
        EXPECT_FILE_ERROR(
            f.merge(1), FileErrorKind::AccessDenied,
            f.memo.string() +
                " was changed by another program while the new memos were added to it; it was left as "
                "that program wrote it");
        faults::disarm();
        ASSERT_TRUE(changed);
        EXPECT_EQ(readFile(f.memo), edited);
        // Nothing of the merge is left but its backup (which holds the edit too: it is the same
        // file).
        EXPECT_TRUE(fs::exists(f.scratch));
        EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), 3);
    }
}

TEST(MemoMerge, KilledAtAnyMomentLeavesTheOldOrTheWholeNewFile) {
    MemoPadBuilder book = sampleBook();
    for (int i = 0; i < 100; ++i) book.addMemo(std::string(2000, static_cast<char>('a' + i % 26)), 1);
    MergeFixture f(book, {std::string(20000, 'n'), "Hi"});
    const std::string expected =
        expectedMerge(f.oldBytes, readMemoFileLayout(bytesOf(f.oldBytes), "PilotA"), f.scratchBytes, 2);

    faults::resetCount();
    const auto start = std::chrono::steady_clock::now();
    f.merge(2);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const long operations = faults::count();

    // A merge in a child, killed at file operation killAt (or, with -1, by the parent after a
    // random delay); what it leaves must be the old file or the whole new one.
    auto killedMerge = [&](long killAt, std::chrono::microseconds delay) {
        f.reset();
        const pid_t child = ::fork();
        if (child == 0) {
            if (killAt >= 0) faults::armKillAt(killAt);
            try {
                f.merge(2);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "the merge failed: %s\n", e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        if (killAt < 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the merge failed in the child";
        const std::string now = readFile(f.memo);
        if (now != f.oldBytes) {
            EXPECT_EQ(now, expected) << "memopad.dat was left rewritten in part";
        }
    };
    // Every file operation of the merge in turn, up to its rename.
    for (long k = 0; k < operations; ++k) {
        SCOPED_TRACE(k);
        killedMerge(k, {});
    }
    // Kills at random moments, up to four times as long as a merge takes here.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<long> delay(0, 4 * took.count() + 200);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        killedMerge(-1, std::chrono::microseconds(delay(random)));
    }
}

// A book many batches long, whose records' lengths vary so that the batches end inside every
// part of a record somewhere.
MemoPadBuilder largeBook(std::string showHeader) {
    MemoPadBuilder b = sampleBook(std::move(showHeader));
    for (int i = 0; i < 400; ++i)
        b.addMemo(
            std::string(static_cast<std::size_t>(100 + i * 211 % 3000), static_cast<char>('a' + i % 26)),
            static_cast<std::uint8_t>(i % 3));
    return b;
}

TEST(MemoMerge, ALargeFileComesOutTheSameCopiedByTheSystemOrInBlocks) {
    // The field count put across the end of the first batch by the length of the show header.
    const std::uint64_t countAt = largeBook(std::string(1000, 'h')).buildWithOffsets().countOffset;
    const std::size_t acrossTheBatch = 1000 + static_cast<std::size_t>(kMergeBatchSize - 2 - countAt);
    struct Case {
        const char* what;
        std::string showHeader;
    };
    const Case cases[] = {
        {"a short show header", "1 1 0 0 0 X"},
        {"a show header across the end of the first batch", std::string(65534, 'h')},
        {"the field count across the end of the first batch", std::string(acrossTheBatch, 'h')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MergeFixture f(largeBook(c.showHeader), {std::string(7000, 'n'), "Hi", std::string(300, 'z')});
        ASSERT_GT(f.oldBytes.size(), 10 * kMergeBatchSize);
        const MemoFileLayout before = readMemoFileLayout(bytesOf(f.oldBytes), "PilotA");
        if (c.showHeader.size() == acrossTheBatch) {
            ASSERT_EQ(before.countOffset, kMergeBatchSize - 2);
        }
        const std::string expected = expectedMerge(f.oldBytes, before, f.scratchBytes, 3);
        for (const bool system : {true, false}) {
            SCOPED_TRACE(system ? "copied by the system" : "copied in blocks");
            f.reset();
            BinaryFile::allowSystemCopy(system);
            const MemoFileLayout after = f.merge(3);
            BinaryFile::allowSystemCopy(true);
            EXPECT_TRUE(readFile(f.memo) == expected);
            EXPECT_EQ(after.fieldCount, before.fieldCount + 18);
            EXPECT_FALSE(fs::exists(f.backup));
        }
    }
}

TEST(MemoMerge, ADamagedRecordLateInALargeFileIsRefusedWithNothingWritten) {
    const MemoPadBuilder book = largeBook("1 1 0 0 0 X");
    const auto built = book.buildWithOffsets();
    MergeFixture f(book, {"Hi"});
    // The text field's type code of the last record but one.
    const std::size_t records = built.textPrefixOffsets.size();
    const std::uint64_t at = built.textPrefixOffsets[records - 2] - 8;
    f.oldBytes[at] = 7;
    f.reset();
    EXPECT_FILE_ERROR(f.merge(1), FileErrorKind::Io,
                      f.memo.string() + ": record " + std::to_string(records - 1) +
                          " has the field type 7 where 5 belongs at offset " + std::to_string(at));
    EXPECT_TRUE(readFile(f.memo) == f.oldBytes);
    // Refused before anything was made: no backup, no new file; the scratch file waits.
    EXPECT_FALSE(fs::exists(f.backup));
    EXPECT_TRUE(fs::exists(f.scratch));
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace qb::pilot
