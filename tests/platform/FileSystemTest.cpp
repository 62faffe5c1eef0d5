#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "support/TempDir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(ResolvePath, FindsEachComponentWithoutRegardToCase) {
    TempDir dir;
    fs::create_directories(dir / "Pilot" / "UserA" / "MemoPad");
    writeFile(dir / "Pilot" / "UserA" / "MemoPad" / "MEMOPAD.DAT", "x");
    EXPECT_EQ(resolvePath(dir / "pilot" / "usera" / "memopad" / "memopad.dat"),
              dir / "Pilot" / "UserA" / "MemoPad" / "MEMOPAD.DAT");
}

TEST(ResolvePath, ExactNameWinsOverCaseVariants) {
    TempDir dir;
    writeFile(dir / "Users.dat", "1");
    writeFile(dir / "users.dat", "2");
    EXPECT_EQ(resolvePath(dir / "users.dat"), dir / "users.dat");
    EXPECT_EQ(resolvePath(dir / "Users.dat"), dir / "Users.dat");
    // Neither spelled as asked: the first in byte order.
    EXPECT_EQ(resolvePath(dir / "USERS.DAT"), dir / "Users.dat");
}

TEST(ResolvePath, KeepsMissingComponentsAsWritten) {
    TempDir dir;
    fs::create_directories(dir / "Organize");
    EXPECT_EQ(resolvePath(dir / "organize" / "NewFile"), dir / "Organize" / "NewFile");
    EXPECT_EQ(resolvePath(dir / "nothing" / "here"), dir / "nothing" / "here");
}

TEST(ListFiles, ListsOrdinaryFilesByPatternInByteOrder) {
    TempDir dir;
    writeFile(dir / "zeta", "");
    writeFile(dir / "alpha", "");
    writeFile(dir / "Beta.exe", "");
    fs::create_directories(dir / "subdir");
    EXPECT_EQ(listFiles(dir.path(), "*.*"), (std::vector<std::string>{"Beta.exe", "alpha", "zeta"}));
    EXPECT_EQ(listFiles(dir.path(), "*.EXE"), (std::vector<std::string>{"Beta.exe"}));
    EXPECT_EQ(listFiles(dir / "missing", "*.*"), std::vector<std::string>{});
}

TEST(MatchesPattern, FollowsWindowsWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"screenname", "*.*", true}, {"aol.exe", "*.exe", true},  {"AOL.EXE", "aol.exe", true},
        {"aol.exe", "a?l.*", true},   {"aol", "aol.*", true},      {"aol.exe", "*.dat", false},
        {"memopad.dat", "memo*", true}, {"pad", "memo*", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileOperations, CopyRemoveAndRename) {
    TempDir dir;
    writeFile(dir / "a", "contents");
    copyFile(dir / "a", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), "contents");
    writeFile(dir / "c", "other");
    renameReplacing(dir / "c", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), "other");
    EXPECT_FALSE(fs::exists(dir / "c"));
    EXPECT_TRUE(removeFile(dir / "b"));
    EXPECT_FALSE(removeFile(dir / "b"));
    EXPECT_THROW(copyFile(dir / "missing", dir / "d"), FileError);
}

TEST(ReplaceAtomically, LeavesTheTargetWholeWhenAnyStepFails) {
    TempDir dir;
    writeFile(dir / "target", "old");
    // Write, flush and rename: fail each in turn.
    for (long failAt = 0; failAt < 3; ++failAt) {
        faults::armAt(failAt);
        EXPECT_THROW(replaceAtomically(dir / "target", [](BinaryFile& f) { f.writeAt(0, std::string_view("new")); }),
                     FileError);
        faults::disarm();
        EXPECT_EQ(readFile(dir / "target"), "old") << failAt;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << failAt;
    }
    replaceAtomically(dir / "target", [](BinaryFile& f) { f.writeAt(0, std::string_view("new")); });
    EXPECT_EQ(readFile(dir / "target"), "new");
}

}  // namespace
}  // namespace qb
