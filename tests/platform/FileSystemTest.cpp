/*
 * Checks path lookup without regard to case, directory listing, wildcard matching, and the
 * copying, replacing and clearing of files, mostly on real files in a temporary directory made for
 * each test. Files are set up and read back with plain helpers, so what the functions under test
 * did is seen from outside. Failing steps are brought about by arming a fault count before a call,
 * which has to be disarmed before the test goes on. The later tests put links and directories at
 * names about to be written, then read the file behind them to show that nothing reached it.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "support/FileErrorExpect.h"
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
    // The two names can stand side by side only where the file system tells letter case apart.
    // Byte order puts "Users.dat" first, as 'U' (0x55) is below 'u' (0x75).
    writeFile(dir / "users.dat", "2");
    EXPECT_EQ(resolvePath(dir / "users.dat"), dir / "users.dat");
    EXPECT_EQ(resolvePath(dir / "Users.dat"), dir / "Users.dat");
    // Neither spelled as asked: the first in byte order.
    EXPECT_EQ(resolvePath(dir / "USERS.DAT"), dir / "Users.dat");
}

TEST(ResolvePath, KeepsMissingComponentsAsWritten) {
    TempDir dir;
    fs::create_directories(dir / "Organize");
    // A path about to be created still lands in the existing directory: "organize" takes its
    // spelling on disk, while "NewFile", found nowhere, stays as asked.
    EXPECT_EQ(resolvePath(dir / "organize" / "NewFile"), dir / "Organize" / "NewFile");
    EXPECT_EQ(resolvePath(dir / "nothing" / "here"), dir / "nothing" / "here");
}

TEST(ListFiles, ListsOrdinaryFilesByPatternInByteOrder) {
    TempDir dir;
    writeFile(dir / "zeta", "");
    writeFile(dir / "alpha", "");
    writeFile(dir / "Beta.exe", "");
    fs::create_directories(dir / "subdir");
    // "*.*" also takes names without a dot, and the subdirectory is left out. 'B' (0x42) sorts
    // before 'a' (0x61), so "Beta.exe" leads.
    EXPECT_EQ(listFiles(dir.path(), "*.*"), (std::vector<std::string>{"Beta.exe", "alpha", "zeta"}));
    EXPECT_EQ(listFiles(dir.path(), "*.EXE"), (std::vector<std::string>{"Beta.exe"}));
    // A directory that does not exist gives an empty list, not an exception.
    EXPECT_EQ(listFiles(dir / "missing", "*.*"), std::vector<std::string>{});
}

TEST(MatchesPattern, FollowsWindowsWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "aol" fits "aol.*" although it has no dot, and in "a?l.*" the "?" stands for the "o" alone.
    const Case cases[] = {
        {"screenname", "*.*", true},    {"aol.exe", "*.exe", true}, {"AOL.EXE", "aol.exe", true},
        {"aol.exe", "a?l.*", true},     {"aol", "aol.*", true},     {"aol.exe", "*.dat", false},
        {"memopad.dat", "memo*", true}, {"pad", "memo*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileOperations, CopyRemoveAndRename) {
    TempDir dir;
    writeFile(dir / "a", "contents");
    copyFile(dir / "a", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), "contents");
    writeFile(dir / "c", "other");
    // Unlike copyFile, which refuses a name already taken, this takes over the existing "b".
    renameReplacing(dir / "c", dir / "b");
    EXPECT_EQ(readFile(dir / "b"), "other");
    EXPECT_FALSE(fs::exists(dir / "c"));
    EXPECT_TRUE(removeFile(dir / "b"));
    // A file already gone is reported by the result, not thrown.
    EXPECT_FALSE(removeFile(dir / "b"));
    EXPECT_FILE_ERROR(copyFile(dir / "missing", dir / "d"), FileErrorKind::NotFound,
                      "cannot open " + (dir / "missing").string() + ": No such file or directory");
}

TEST(ReplaceAtomically, LeavesTheTargetWholeWhenAnyStepFails) {
    TempDir dir;
    writeFile(dir / "target", "old");
    // Create, write, flush, rename and the directory's sync: fail each in turn. A rename that
    // cannot be made durable is undone.
    for (long failAt = 0; failAt < 5; ++failAt) {
        // The count is of operations let through first: 0 fails the create, 4 lets four steps pass
        // and fails the directory's sync. By then the rename has happened, so reading "old" below
        // shows that it was undone.
        faults::armAt(failAt);
        EXPECT_THROW(
            replaceAtomically(dir / "target", [](BinaryFile& f) { f.writeAt(0, std::string_view("new")); }),
            FileError);
        faults::disarm();
        EXPECT_EQ(readFile(dir / "target"), "old") << failAt;
        // One entry means that only the target is left, with no temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << failAt;
    }
    replaceAtomically(dir / "target", [](BinaryFile& f) { f.writeAt(0, std::string_view("new")); });
    EXPECT_EQ(readFile(dir / "target"), "new");
}

TEST(ReplaceAtomically, ASymbolicLinkStaysALinkAndTheFileItNamesIsReplaced) {
    TempDir dir;
    fs::create_directory(dir / "kept");
    writeFile(dir / "kept" / "real.ini", "old");
    fs::permissions(dir / "kept" / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
    // The link's text is relative, so it is resolved from the directory holding the link, not from
    // the working directory.
    fs::create_symlink("kept/real.ini", dir / "link.ini");
    replaceAtomically(dir / "link.ini", [](BinaryFile& f) { f.writeAt(0, std::string_view("new")); });
    // A rename straight onto "link.ini" would put a regular file in the link's place and leave
    // "real.ini" old.
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readFile(dir / "kept" / "real.ini"), "new");
    EXPECT_EQ(fs::status(dir / "kept" / "real.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The new file was made beside the file it replaced, and nothing is left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "kept"), fs::directory_iterator()), 1);
}

TEST(ReplaceAtomically, NamesPlantedBesideTheTargetAreNeverWrittenThrough) {
    TempDir dir;
    writeFile(dir / "victim", "not yours");
    writeFile(dir / "target", "old");
    // Links at the names a predictable writer would use, and at names like ours.
    fs::create_symlink(dir / "victim", dir / "target.new~");
    // A hard link shares its contents with "victim", so a write into "target.tmp" would show up
    // there.
    fs::create_hard_link(dir / "victim", dir / "target.tmp");
    for (int i = 0; i < 20; ++i)
        replaceAtomically(dir / "target", [&](BinaryFile& f) { f.writeAt(0, "new " + std::to_string(i)); });
    EXPECT_EQ(readFile(dir / "victim"), "not yours");
    EXPECT_EQ(readFile(dir / "target"), "new 19");
}

TEST(FixedNames, OurLeftoverGoesAnythingElseIsRefused) {
    TempDir dir;
    writeFile(dir / "other", "someone else's");
    // A regular file is ours to remove; for a second name of another file only the name goes.
    writeFile(dir / "leftover.MMT", "old backup");
    clearFixedName(dir / "leftover.MMT");
    EXPECT_FALSE(fs::exists(dir / "leftover.MMT"));
    fs::create_hard_link(dir / "other", dir / "linked.MMT");
    clearFixedName(dir / "linked.MMT");
    EXPECT_FALSE(fs::exists(dir / "linked.MMT"));
    EXPECT_EQ(readFile(dir / "other"), "someone else's");
    // Nothing to clear is no error.
    clearFixedName(dir / "absent.MMT");

    fs::create_directory(dir / "dir.MMT");
    fs::create_symlink(dir / "other", dir / "symlink.MMT");
    fs::create_symlink(dir / "nowhere", dir / "dangling.MMT");
    const std::pair<const char*, const char*> planted[] = {
        {"dir.MMT", "a directory"}, {"symlink.MMT", "a symbolic link"}, {"dangling.MMT", "a symbolic link"}};
    for (const auto& [name, what] : planted) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_FILE_ERROR(
            clearFixedName(path), FileErrorKind::AlreadyExists,
            "will not write " + path + ": " + what + " stands there, where only a file of ours belongs");
        // The entry itself is looked at, since following "dangling.MMT" would report that nothing
        // exists.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name)));
    }
    EXPECT_EQ(readFile(dir / "other"), "someone else's");
}

TEST(FixedNames, NewFilesAreNeverOpenedThroughANamePlacedThere) {
    TempDir dir;
    writeFile(dir / "victim", "not yours");
    fs::create_symlink(dir / "victim", dir / "link");
    // Creating through this link would bring "nowhere" into being, which is checked after the
    // loop.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_hard_link(dir / "victim", dir / "hard");
    for (const char* name : {"link", "dangling", "hard"}) {
        SCOPED_TRACE(name);
        const std::string taken =
            "cannot create " + (dir / name).string() + ": something else already has that name";
        EXPECT_FILE_ERROR(BinaryFile(dir / name, OpenMode::CreateNew), FileErrorKind::AlreadyExists, taken);
        EXPECT_FILE_ERROR(copyFile(dir / "victim", dir / name), FileErrorKind::AlreadyExists, taken);
        EXPECT_FILE_ERROR(linkOrCopy(dir / "victim", dir / name), FileErrorKind::AlreadyExists, taken);
    }
    // Create empties an existing regular file, yet it too refuses a link, with a message of its
    // own.
    EXPECT_FILE_ERROR(BinaryFile(dir / "link", OpenMode::Create), FileErrorKind::AlreadyExists,
                      "will not write " + (dir / "link").string() + ": a symbolic link stands there");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(readFile(dir / "victim"), "not yours");
    // A second name for a file, or a copy where the file system cannot link.
    linkOrCopy(dir / "victim", dir / "second");
    // The three names are "victim", "hard" and "second".
    EXPECT_EQ(fs::hard_link_count(dir / "victim"), 3u);
    // The fault hits the first operation, the link, and fires only once, so the copy made instead
    // goes through.
    faults::armAt(0);
    linkOrCopy(dir / "victim", dir / "copied");
    faults::disarm();
    EXPECT_EQ(readFile(dir / "copied"), "not yours");
    // The contents would be equal either way; a count of 1 shows a separate file, not a further
    // name for "victim".
    EXPECT_EQ(fs::hard_link_count(dir / "copied"), 1u);
}

}  // namespace
}  // namespace qb
