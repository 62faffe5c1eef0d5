#include "transfer/CarriedJournal.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileOpLog.h"
#include "support/FileErrorExpect.h"
#include "support/TempDir.h"

namespace qb {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(CarriedJournal, ANoteReadsBackWholeOrNotAtAll) {
    TempDir dir;
    const auto note = carriedJournalPath(dir / "memopad.dat");
    EXPECT_EQ(note, dir / "Temp2.jnl");
    EXPECT_FALSE(readCarriedJournal(note)) << "no note";
    const CarriedMessages carried{2049,
                                  1234567,
                                  1766400000123456789,
                                  "/home/ann/aol/organize/ann",
                                  {{7492, '%', 18446744073709551615u}, {16, '#', 0}, {4294967295u, '%', 77}}};
    writeCarriedJournal(note, carried);
    EXPECT_EQ(readCarriedJournal(note), carried);

    // A note cut short anywhere (a run killed while writing it) is no note.
    const std::string whole = readFile(note);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        writeFile(note, whole.substr(0, length));
        EXPECT_FALSE(readCarriedJournal(note)) << length;
    }
    // A line that is not three numbers, or a number out of its range, makes no note either.
    for (const char* line : {"sixteen 35 0", "16 35", "16 35 0 1", "16 256 0", "0 35 0", "4294967296 35 0",
                             "16  35 0", "16 35 18446744073709551616"}) {
        writeFile(note, whole.substr(0, whole.find("16 35 0\n")) + line + "\nend\n");
        std::string problem;
        EXPECT_FALSE(readCarriedJournal(note, &problem)) << line;
        EXPECT_EQ(problem, note.string() + " is not a whole note") << line;
    }
    // A leftover note of ours is replaced; a directory at its name is refused.
    writeCarriedJournal(note, carried);
    std::filesystem::remove(note);
    std::filesystem::create_directory(note);
    EXPECT_FILE_ERROR(
        writeCarriedJournal(note, carried), FileErrorKind::AlreadyExists,
        "will not write " + note.string() + ": a directory stands there, where only a file of ours belongs");
}

TEST(CarriedJournal, ARemovedNoteIsGoneForGoodAndNoNoteCostsNoSync) {
    TempDir dir;
    const auto note = carriedJournalPath(dir / "memopad.dat");
    std::vector<fileops::Op> ops;
    fileops::pretendSyncs(true);
    fileops::record([&](const fileops::Op& op) { ops.push_back(op); });
    removeCarriedJournal(note);
    EXPECT_TRUE(ops.empty()) << "nothing there, nothing to make durable";
    writeFile(note, "a note");
    removeCarriedJournal(note);
    fileops::record({});
    fileops::pretendSyncs(false);
    EXPECT_FALSE(std::filesystem::exists(note));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, fileops::Kind::Unlink);
    EXPECT_EQ(ops[1].kind, fileops::Kind::SyncDir);
    EXPECT_EQ(ops[1].path, dir.path().string());
}

TEST(CarriedJournal, TheNoteHoldsForTheMemoFileItNamesOnly) {
    TempDir dir;
    writeFile(dir / "memopad.dat", "new");
    const auto made = BinaryFile::identityOf(dir / "memopad.dat");
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "memopad.dat").c_str(), &st), 0);
    EXPECT_EQ(made->device, static_cast<std::uint64_t>(st.st_dev));
    CarriedMessages carried{made->device, made->inode, made->bornNs, "s", {{1, '%', 2}}};
    EXPECT_TRUE(holdsCarried(dir / "memopad.dat", carried));
    // Written to since (a HotSync after the run), it is still the file the note names.
    writeFile(dir / "memopad.dat", "changed by a HotSync");
    EXPECT_TRUE(holdsCarried(dir / "memopad.dat", carried));
    // Through a symbolic link, as the merge replaces the file a link names.
    std::filesystem::create_symlink(dir / "memopad.dat", dir / "link.dat");
    EXPECT_TRUE(holdsCarried(dir / "link.dat", carried));
    // Another file made at its device and inode after it was removed: where the file system
    // keeps birth times, they differ.
    if (made->bornNs != 0) {
        CarriedMessages earlier = carried;
        --earlier.bornNs;
        EXPECT_FALSE(holdsCarried(dir / "memopad.dat", earlier));
    }
    // The old memo file still in place: the new one never replaced it.
    ++carried.inode;
    EXPECT_FALSE(holdsCarried(dir / "memopad.dat", carried));
    EXPECT_FALSE(holdsCarried(dir / "missing.dat", carried));
}

}  // namespace
}  // namespace qb
