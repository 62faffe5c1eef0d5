#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include "platform/FaultInjection.h"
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
    EXPECT_EQ(f.readU24(1), 0x040302u);
    EXPECT_EQ(f.readU32(1), 0x05040302u);
}

TEST(BinaryFile, ReadPastTheEndIsReportedWithFileAndOffset) {
    TempDir dir;
    writeFile(dir / "short", "abc");
    BinaryFile f(dir / "short", OpenMode::Read);
    try {
        f.readU24(1);  // needs bytes 1..3, the file ends after byte 2
        FAIL() << "a short read must throw";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileErrorKind::PastEnd);
        EXPECT_EQ(e.offset(), 1u);
        EXPECT_NE(std::string(e.what()).find("short"), std::string::npos);
    }
    EXPECT_THROW(f.readByte(1u << 30), FileError);
    EXPECT_THROW(f.view(2, 2), FileError);
    std::uint8_t buf[8];
    EXPECT_EQ(f.readSomeAt(1, buf), 2u);
    EXPECT_EQ(f.readSomeAt(3, buf), 0u);
}

TEST(BinaryFile, ReadsSeeEarlierWritesAndGrowth) {
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    BinaryFile f(dir / "f", OpenMode::ReadWrite);
    EXPECT_EQ(f.readByte(3), '3');  // maps the file
    f.writeAt(3, std::string_view("x"));
    EXPECT_EQ(f.readByte(3), 'x');
    f.writeAt(10, std::string_view("ABC"));  // grows the file
    EXPECT_EQ(f.length(), 13u);
    EXPECT_EQ(f.readU24(10), 0x434241u);
    f.close();
    EXPECT_EQ(readFile(dir / "f"), "012x456789ABC");
}

TEST(BinaryFile, AFileShortenedByAnotherProgramIsAHandledCondition) {
    TempDir dir;
    writeFile(dir / "f", std::string(100000, 'a'));
    {
        // Loaded before the file is cut: the bytes read stay ours.
        BinaryFile f(dir / "f", OpenMode::Read);
        const auto before = f.view(0, f.length());
        std::filesystem::resize_file(dir / "f", 10);
        EXPECT_EQ(before[99999], 'a');
        EXPECT_EQ(f.readByte(50000), 'a');
    }
    writeFile(dir / "f", std::string(100000, 'b'));
    {
        // Cut between the open and the first view: the view holds what is there.
        BinaryFile f(dir / "f", OpenMode::Read);
        std::filesystem::resize_file(dir / "f", 10);
        EXPECT_THROW(f.readByte(50000), FileError);
        EXPECT_THROW(f.view(0, 100000), FileError);
        EXPECT_EQ(f.length(), 10u);
        EXPECT_EQ(f.view(0, 10)[9], 'b');
    }
}

TEST(BinaryFile, OpenFailuresSayWhatWentWrong) {
    TempDir dir;
    auto kindOf = [](const std::filesystem::path& p, OpenMode m) {
        try {
            BinaryFile f(p, m);
        } catch (const FileError& e) {
            return e.kind();
        }
        return FileErrorKind::Io;
    };
    EXPECT_EQ(kindOf(dir / "missing", OpenMode::Read), FileErrorKind::NotFound);
    EXPECT_EQ(kindOf(dir / "nodir" / "file", OpenMode::Create), FileErrorKind::PathNotFound);
    EXPECT_EQ(kindOf(dir.path(), OpenMode::Read), FileErrorKind::BadName);
    EXPECT_EQ(kindOf("", OpenMode::Read), FileErrorKind::BadName);
}

TEST(BinaryFile, ReadOnlyFileRefusesWrites) {
    TempDir dir;
    writeFile(dir / "f", "abc");
    BinaryFile f(dir / "f", OpenMode::Read);
    EXPECT_THROW(f.writeAt(0, std::string_view("z")), FileError);
}

TEST(BinaryFile, DenyWriteLocksOutASecondWriter) {
    TempDir dir;
    writeFile(dir / "f", "abc");
    BinaryFile first(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite);
    try {
        BinaryFile second(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite);
        FAIL() << "the second exclusive open must fail";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileErrorKind::AccessDenied);
    }
    first.close();
    EXPECT_NO_THROW(BinaryFile(dir / "f", OpenMode::ReadWrite, ShareMode::DenyWrite));
}

TEST(BinaryFile, CreateEmptiesAnExistingFile) {
    TempDir dir;
    writeFile(dir / "f", "old contents");
    BinaryFile f(dir / "f", OpenMode::Create);
    EXPECT_EQ(f.length(), 0u);
}

TEST(BinaryFile, InjectedFailureHitsTheChosenWrite) {
    TempDir dir;
    BinaryFile f(dir / "f", OpenMode::Create);
    faults::armAt(1);
    EXPECT_NO_THROW(f.writeAt(0, std::string_view("a")));
    EXPECT_THROW(f.writeAt(1, std::string_view("b")), FileError);
    EXPECT_NO_THROW(f.writeAt(1, std::string_view("c")));
    faults::disarm();
    EXPECT_EQ(f.length(), 2u);
}

TEST(BinaryFile, ManySmallReadsOfALargeFileAgree) {
    TempDir dir;
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeFile(dir / "big", bytes);
    BinaryFile f(dir / "big", OpenMode::Read);
    for (std::uint64_t off = 0; off + 3 <= bytes.size(); off += 4099) {
        const auto b = [&](std::uint64_t k) { return static_cast<std::uint8_t>(bytes[k]); };
        ASSERT_EQ(f.readU24(off), b(off) | (b(off + 1) << 8) | (b(off + 2) << 16));
    }
}

}  // namespace
}  // namespace qb
