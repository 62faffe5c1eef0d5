#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "support/TempDir.h"
#include "transfer/TransferErrors.h"

namespace qb {
namespace {

// The numbers a user meets for what really goes wrong: the system's failures as the file layer
// reports them, and the failures of our own files.
TEST(TransferErrors, FailuresOfTheSystemGetTheFamiliarNumbers) {
    const std::pair<int, int> byErrno[] = {
        {ENOENT, 53},      {ENOTDIR, 76}, {EISDIR, 52}, {ENAMETOOLONG, 52}, {EACCES, 70}, {EROFS, 70},
        {EWOULDBLOCK, 70}, {ENOSPC, 61},  {EDQUOT, 61}, {EEXIST, 58},       {EIO, 57},
    };
    for (const auto& [err, number] : byErrno)
        EXPECT_EQ(transferErrorNumber(fileErrorFromErrno(err, "f", std::nullopt, "cannot open")), number)
            << std::strerror(err);

    test::TempDir dir;
    auto numberOf = [](const auto& attempt) {
        try {
            attempt();
        } catch (const FileError& e) {
            return transferErrorNumber(e);
        }
        return 0;
    };
    EXPECT_EQ(numberOf([&] { BinaryFile(dir / "missing", OpenMode::Read); }), 53);
    EXPECT_EQ(numberOf([&] { BinaryFile(dir / "no" / "dir", OpenMode::Read); }), 76);
    EXPECT_EQ(numberOf([&] { BinaryFile(dir.path(), OpenMode::Read); }), 52);
    test::writeFile(dir / "short", "ab");
    EXPECT_EQ(numberOf([&] { BinaryFile(dir / "short", OpenMode::Read).readU32(0); }), 75);
    EXPECT_EQ(numberOf([&] { BinaryFile(dir / "short", OpenMode::CreateNew); }), 58);
    // Anything that is not a file failure is no file error at all.
    EXPECT_EQ(transferErrorNumber(std::length_error("too long")), 57);
}

TEST(TransferErrors, MessageTexts) {
    EXPECT_EQ(transferErrorMessage(52, true), "Error 52 : Bad file name");
    EXPECT_EQ(transferErrorMessage(64, false), "Error 64 : Bad file name");
    EXPECT_EQ(transferErrorMessage(53, true), "Error 53 : File not found");
    EXPECT_EQ(transferErrorMessage(70, true), "Error 70PARTIE1 =0");
    EXPECT_EQ(transferErrorMessage(70, false), "Error 70");
    EXPECT_EQ(transferErrorMessage(61, false), "Error 61");
}

}  // namespace
}  // namespace qb
