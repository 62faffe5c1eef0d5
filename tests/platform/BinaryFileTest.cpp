#include "platform/BinaryFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/FaultInjection.h"
#include "support/FileErrorExpect.h"
#include "support/TempDir.h"

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(BinaryFile, ReadsLittleEndianValuesAtPositions) {
    TempDir dir;
    writeFile(dir / "f", std::string("\x01\x02\x03\x04\x05", 5));
    BinaryFile f(dir / "f", OpenMode::Read);
    EXPECT_EQ(f.length(), 5u);
    EXPECT_EQ(f.readByte(4), 5);
    EXPECT_EQ(f.readU16(0), 0x0201u);
    // Three bytes from offset 1 are 02 03 04; the lowest comes first, which gives 0x040302.
    EXPECT_EQ(f.readU24(1), 0x040302u);
    EXPECT_EQ(f.readU32(1), 0x05040302u);
}

TEST(BinaryFile, ReadPastTheEndIsReportedWithFileAndOffset) {
    TempDir dir;
    writeFile(dir / "short", "abc");
    BinaryFile f(dir / "short", OpenMode::Read);
    // Bytes 1 to 3 are asked for; the file ends after byte 2.
    EXPECT_FILE_ERROR(
        f.readU24(1), FileErrorKind::PastEnd,
        "read of 3 bytes at offset 1 lies beyond the end of " + (dir / "short").string() + " (length 3)");
    // An offset far outside the file gets the same error as a near miss, with the offset printed
    // in full.
    EXPECT_FILE_ERROR(f.readByte(1u << 30), FileErrorKind::PastEnd,
                      "read of 1 bytes at offset 1073741824 lies beyond the end of " +
                          (dir / "short").string() + " (length 3)");
    EXPECT_FILE_ERROR(
        f.view(2, 2), FileErrorKind::PastEnd,
        "read of 2 bytes at offset 2 lies beyond the end of " + (dir / "short").string() + " (length 3)");
    std::uint8_t buf[8];
    // readSomeAt does not throw at the end but returns how many bytes it got: 2 from offset 1 of a
    // 3-byte file, and 0 from offset 3.
    EXPECT_EQ(f.readSomeAt(1, buf), 2u);
    EXPECT_EQ(f.readSomeAt(3, buf), 0u);
}

TEST(BinaryFile, ReadsSeeEarlierWritesAndGrowth) {
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    BinaryFile f(dir / "f", OpenMode::ReadWrite);
    EXPECT_EQ(f.readByte(3), '3');  // maps the file
    // Comes after a read has loaded the contents, so the next read shows whether the write also
    // reached the loaded copy.
    f.writeAt(3, std::string_view("x"));
    EXPECT_EQ(f.readByte(3), 'x');
    f.writeAt(10, std::string_view("ABC"));  // grows the file
    EXPECT_EQ(f.length(), 13u);
    EXPECT_EQ(f.readU24(10), 0x434241u);
    f.close();
    // Read by name after the close, to show that the writes are on disk and not just in the copy.
    EXPECT_EQ(readFile(dir / "f"), "012x456789ABC");
}

TEST(BinaryFile, AFileShortenedByAnotherProgramIsAHandledCondition) {
    TempDir dir;
    writeFile(dir / "f", std::string(100000, 'a'));
    {
        // Loaded before the file is cut: the bytes read stay ours.
        BinaryFile f(dir / "f", OpenMode::Read);
        // The view has to be taken before the file is cut: it loads all 100,000 bytes, and both it
        // and later reads go on using them.
        const auto before = f.view(0, f.length());
        std::filesystem::resize_file(dir / "f", 10);
        EXPECT_EQ(before[99999], 'a');
        EXPECT_EQ(f.readByte(50000), 'a');
    }
    writeFile(dir / "f", std::string(100000, 'b'));
    {
        // Cut between the open and the first view: the view holds what is there.
        BinaryFile f(dir / "f", OpenMode::Read);
        // Nothing has been read yet, so the shorter file is what gets loaded and the errors speak
        // of length 10, not of the 100,000 bytes present at the open.
        std::filesystem::resize_file(dir / "f", 10);
        // Both name the length the file has now.
        EXPECT_FILE_ERROR(f.readByte(50000), FileErrorKind::PastEnd,
                          "read of 1 bytes at offset 50000 lies beyond the end of " + (dir / "f").string() +
                              " (length 10)");
        EXPECT_FILE_ERROR(f.view(0, 100000), FileErrorKind::PastEnd,
                          "read of 100000 bytes at offset 0 lies beyond the end of " + (dir / "f").string() +
                              " (length 10)");
        EXPECT_EQ(f.length(), 10u);
        EXPECT_EQ(f.view(0, 10)[9], 'b');
    }
}

// A file mapped rather than copied gives the same bytes. Cut short by another program while it
// is mapped, the pages past its new end read as zero bytes instead of ending the process, and the
// file says that it was not read whole; such bytes stand for no file, and no writer takes a
// mapping's pages.
TEST(BinaryFile, AMappedFileCutShortUnderneathReadsZerosAndSaysSo) {
    TempDir dir;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    writeFile(dir / "f", std::string(3 * page + 10, 'm'));
    BinaryFile f(dir / "f", OpenMode::Read);
    f.mapWhenLoaded();
    const auto bytes = f.view(0, static_cast<std::size_t>(f.length()));
    EXPECT_EQ(bytes[3 * page + 9], 'm');
    EXPECT_NO_THROW(f.requireReadWhole());
    std::filesystem::resize_file(dir / "f", 100);
    EXPECT_EQ(bytes[50], 'm');
    EXPECT_EQ(bytes[2 * page], 0);
    EXPECT_EQ(bytes[3 * page + 9], 0);
    EXPECT_FILE_ERROR(
        f.requireReadWhole(), FileErrorKind::Io,
        (dir / "f").string() +
            " was shortened by another program while it was read: what was read of it after its "
            "new end were zero bytes, not the file's");
    EXPECT_FALSE(f.releaseCopy().identity());

    writeFile(dir / "g", "0123456789");
    FileCopy mapped;
    {
        BinaryFile reader(dir / "g", OpenMode::Read);
        reader.mapWhenLoaded();
        EXPECT_EQ(reader.view(3, 1)[0], '3');
        mapped = reader.releaseCopy();
    }
    EXPECT_TRUE(mapped.isMapping());
    ASSERT_TRUE(mapped.identity());
    BinaryFile writer(dir / "g", OpenMode::ReadWrite);
    EXPECT_FALSE(writer.adoptCopy(std::move(mapped)));
    writer.writeAt(3, std::string_view("x"));
    EXPECT_EQ(writer.readByte(3), 'x');
}

// Sets the file's modification time back, as a store left alone for a while has it.
void ageFile(const std::filesystem::path& path) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

TEST(BinaryFile, ACopyStandsForTheFileOnlyWhileItKeepsItsIdentity) {
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    // Opens the file, loads all of it and hands over the copy; the BinaryFile itself is closed on
    // return, so the copy stands alone.
    const auto released = [&](OpenMode mode = OpenMode::Read) {
        BinaryFile f(dir / "f", mode);
        f.view(0, f.length());
        return f.releaseCopy();
    };
    // Just written: a second change within the same tick of the clock would keep the time.
    EXPECT_FALSE(released().settled());
    // With the last change an hour back, another change made now cannot carry the same time, and
    // the copy counts as settled.
    ageFile(dir / "f");
    FileCopy copy = released();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(copy.settled());
    EXPECT_TRUE(copy.matches(dir / "f"));
    {
        BinaryFile again(dir / "f", OpenMode::Read);
        ASSERT_TRUE(again.adoptCopy(std::move(copy)));
        EXPECT_EQ(again.readByte(9), '9');
    }
    // Another program's change of the same length, at another time, is told apart.
    copy = released();
    // Ten bytes replace ten, so the length agrees and the newer modification time has to give the
    // change away.
    writeFile(dir / "f", "abcdefghij");
    EXPECT_FALSE(copy.matches(dir / "f"));
    // A stale copy is turned down with false and no exception, which leaves the caller free to
    // read the file again.
    EXPECT_FALSE(BinaryFile(dir / "f", OpenMode::Read).adoptCopy(std::move(copy)));

    // Our own writes keep the copy the file as we left it, not settled; a write by anyone else
    // before ours leaves a copy that stands for nothing.
    ageFile(dir / "f");
    {
        BinaryFile writer(dir / "f", OpenMode::ReadWrite);
        writer.view(0, writer.length());
        // Appends at offset 10, the old end. The copy has to follow the write to 12 bytes and take
        // on the file's new identity, or it would not match below.
        writer.writeAt(10, std::string_view("KL"));
        copy = writer.releaseCopy();
    }
    ASSERT_TRUE(copy.matches(dir / "f"));
    // The file was written a moment ago, so the copy matches but is not yet settled.
    EXPECT_FALSE(copy.settled());
    EXPECT_EQ(std::string(copy.bytes().begin(), copy.bytes().end()), "abcdefghijKL");
    {
        // The order matters: writer loads, other changes the file, then writer writes. Its copy
        // now has its own "!" but not the "XYZ", so it equals no state of the file. It still holds
        // bytes but gives up its identity.
        BinaryFile writer(dir / "f", OpenMode::ReadWrite);
        writer.view(0, writer.length());
        BinaryFile other(dir / "f", OpenMode::ReadWrite);
        other.writeAt(0, std::string_view("XYZ"));
        writer.writeAt(5, std::string_view("!"));
        const FileCopy torn = writer.releaseCopy();
        EXPECT_FALSE(torn.empty());
        EXPECT_FALSE(torn.identity());
    }
    // Both writes reached the disk, as neither handle was opened with DenyWrite.
    EXPECT_EQ(readFile(dir / "f"), "XYZde!ghijKL");
}

TEST(BinaryFile, OpenFailuresSayWhatWentWrong) {
    TempDir dir;
    // Returns Io when the open succeeds. No check below expects Io, so an unexpected success fails
    // the test.
    auto kindOf = [](const std::filesystem::path& p, OpenMode m) {
        try {
            BinaryFile f(p, m);
        } catch (const FileError& e) {
            return e.kind();
        }
        return FileErrorKind::Io;
    };
    EXPECT_EQ(kindOf(dir / "missing", OpenMode::Read), FileErrorKind::NotFound);
    // Create can make a file but not its folder, hence PathNotFound and not NotFound.
    EXPECT_EQ(kindOf(dir / "nodir" / "file", OpenMode::Create), FileErrorKind::PathNotFound);
    EXPECT_EQ(kindOf(dir.path(), OpenMode::Read), FileErrorKind::BadName);
    EXPECT_EQ(kindOf("", OpenMode::Read), FileErrorKind::BadName);
}

TEST(BinaryFile, ReadOnlyFileRefusesWrites) {
    TempDir dir;
    writeFile(dir / "f", "abc");
    BinaryFile f(dir / "f", OpenMode::Read);
    EXPECT_FILE_ERROR(f.writeAt(0, std::string_view("z")), FileErrorKind::AccessDenied,
                      (dir / "f").string() + " is open for reading only");
}

TEST(BinaryFile, DenyWriteLocksOutASecondWriter) {
    TempDir dir;
    writeFile(dir / "f", "abc");
    BinaryFile first(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite);
    // Both handles belong to one process, so the lock goes with the open file and not with the
    // process. The second open fails at once and does not wait.
    EXPECT_FILE_ERROR(BinaryFile(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite),
                      FileErrorKind::AccessDenied,
                      "cannot lock " + (dir / "f").string() + ": Resource temporarily unavailable");
    // Closing gives up the lock, so the next open succeeds while the object first still exists.
    first.close();
    EXPECT_NO_THROW(BinaryFile(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite));
}

TEST(BinaryFile, CreateEmptiesAnExistingFile) {
    TempDir dir;
    writeFile(dir / "f", "old contents");
    BinaryFile f(dir / "f", OpenMode::Create);
    // The old contents go at the open itself, before anything is written, so a shorter new text
    // leaves no old tail.
    EXPECT_EQ(f.length(), 0u);
}

TEST(BinaryFile, InjectedFailureHitsTheChosenWrite) {
    TempDir dir;
    BinaryFile f(dir / "f", OpenMode::Create);
    // Counts from 0: the first write passes, the second fails, and the third passes again because
    // the failure strikes once.
    faults::armAt(1);
    EXPECT_NO_THROW(f.writeAt(0, std::string_view("a")));
    EXPECT_FILE_ERROR(f.writeAt(1, std::string_view("b")), FileErrorKind::Io,
                      "injected failure of write on " + (dir / "f").string());
    EXPECT_NO_THROW(f.writeAt(1, std::string_view("c")));
    faults::disarm();
    // The failed write added nothing; the length of 2 comes from "a" and "c".
    EXPECT_EQ(f.length(), 2u);
}

TEST(BinaryFile, ALargeLoadedFileGrowsPastItsRoom) {
    TempDir dir;
    std::string bytes(3 << 20, 'a');
    writeFile(dir / "big", bytes);
    BinaryFile f(dir / "big", OpenMode::ReadWrite);
    f.view(0, f.length());
    // Far past the room kept for growth: the copy moves, every byte with it.
    const std::string tail(5 << 20, 'z');
    // Starts 100 bytes behind the end, which leaves a hole between the old bytes and the tail. The
    // length becomes 3,145,728 + 100 + 5,242,880 = 8,388,708.
    f.writeAt(bytes.size() + 100, tail);
    EXPECT_EQ(f.length(), bytes.size() + 100 + tail.size());
    const auto all = f.view(0, static_cast<std::size_t>(f.length()));
    EXPECT_EQ(all[bytes.size() - 1], 'a');
    EXPECT_EQ(all[bytes.size() + 50], 0);  // the hole reads as zero bytes
    EXPECT_EQ(all[all.size() - 1], 'z');
}

TEST(BinaryFile, ManySmallReadsOfALargeFileAgree) {
    TempDir dir;
    std::string bytes(1 << 20, '\0');
    // Neighbouring bytes differ by 7, so a read that is off by one position gives another value.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeFile(dir / "big", bytes);
    BinaryFile f(dir / "big", OpenMode::Read);
    // The odd step makes the reads start at even and odd offsets in turn, and the bound keeps the
    // last one inside the file.
    for (std::uint64_t off = 0; off + 3 <= bytes.size(); off += 4099) {
        // The cast is needed where char is signed: a byte from 0x80 up would turn negative and
        // fill the higher bits of the combined value.
        const auto b = [&](std::uint64_t k) { return static_cast<std::uint8_t>(bytes[k]); };
        ASSERT_EQ(f.readU24(off), b(off) | (b(off + 1) << 8) | (b(off + 2) << 16));
    }
}

TEST(BinaryFile, SystemCopyWritesTheRangeOrDeclinesHavingWrittenNothing) {
    TempDir dir;
    std::string in;
    for (int i = 0; i < 300000; ++i) in += static_cast<char>('a' + i % 23);
    writeFile(dir / "in", in);
    const BinaryFile from(dir / "in", OpenMode::Read);
    {
        BinaryFile out(dir / "out", OpenMode::Create);
        out.writeAt(0, std::string_view("head"));
        ASSERT_TRUE(out.copyInSystem(from, 7, 4, 250000));
        EXPECT_EQ(out.length(), 250004u);
        // Behind the end of what is there: the gap reads as zero bytes.
        ASSERT_TRUE(out.copyInSystem(from, 0, 250010, 3));
        out.close();
        EXPECT_EQ(readFile(dir / "out"), "head" + in.substr(7, 250000) + std::string(6, '\0') + "abc");
    }
    {
        // A source that holds its bytes, a test that turns the system copy off: nothing is written.
        BinaryFile out(dir / "declined", OpenMode::Create);
        const BinaryFile loaded(dir / "in", OpenMode::Read);
        (void)loaded.view(0, 1);
        EXPECT_FALSE(out.copyInSystem(loaded, 0, 0, 10));
        BinaryFile::allowSystemCopy(false);
        EXPECT_FALSE(out.copyInSystem(from, 0, 0, 10));
        BinaryFile::allowSystemCopy(true);
        EXPECT_EQ(out.length(), 0u);
        EXPECT_EQ(readFile(dir / "declined"), "");
    }
    BinaryFile out(dir / "past", OpenMode::Create);
    EXPECT_FILE_ERROR((void)out.copyInSystem(from, 299990, 0, 20), FileErrorKind::PastEnd,
                      "read of 20 bytes at offset 299990 lies beyond the end of " + (dir / "in").string() +
                          " (length 300000)");
    // The file shortened since it was opened: the copy stops where it now ends.
    ASSERT_EQ(::truncate((dir / "in").c_str(), 1000), 0);
    EXPECT_FILE_ERROR((void)out.copyInSystem(from, 0, 0, 2000), FileErrorKind::PastEnd,
                      "read of 1000 bytes at offset 1000 lies beyond the end of " + (dir / "in").string() +
                          " (length 1000)");
    const BinaryFile readOnly(dir / "in", OpenMode::Read);
    BinaryFile alsoReadOnly(dir / "in", OpenMode::Read);
    EXPECT_FILE_ERROR((void)alsoReadOnly.copyInSystem(readOnly, 0, 0, 1), FileErrorKind::AccessDenied,
                      (dir / "in").string() + " is open for reading only");
}

}  // namespace
}  // namespace qb
