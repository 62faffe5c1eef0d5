/*
 * Checks that a memopad.dat is accepted for writing when its records are sound and refused with a
 * precise message when they are not. Sample files come from a builder that also reports the
 * offsets of the field count and of each text prefix, so the tests can damage chosen bytes. The
 * check runs in two forms, one over the whole file and one over blocks of a given size. The last
 * test holds the block form to the results of the whole one, error text included.
 */
#include "pilot/format/MemoFileIntegrity.h"

#include <gtest/gtest.h>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/BinaryFile.h"
#include "samples/MemoPadBuilder.h"
#include "support/TempDir.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;

// Makes a view, not a copy: the string must live and stay unchanged as long as the view is used.
ByteView bytesOf(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// Three records of six fields each, so the field count is 18. The middle text of 300 characters is
// too long for a length of one byte and brings a longer prefix into the file.
MemoPadBuilder book() {
    MemoPadBuilder b("PilotA");
    b.addCategory("InBox", "In")
        .addMemo("first", 1)
        .addMemo(std::string(300, 'x'), 0, 4)
        .addMemo("last\r\nline", 1);
    return b;
}

// The problem found in a file, or "" when it can take a write.
std::string problemOf(const std::string& bytes) {
    // The layout has to be read first, since the record check starts from it. Errors of either
    // step come back as text; an exception of another type is not caught and fails the test.
    try {
        requireSoundMemoRecords(bytesOf(bytes), readMemoFileLayout(bytesOf(bytes), "PilotA"), "memopad.dat");
        return "";
    } catch (const PilotFormatError& e) {
        return e.what();
    }
}

TEST(MemoFileIntegrity, SoundFilesPass) {
    EXPECT_EQ(problemOf(book().build()), "");
    EXPECT_EQ(problemOf(MemoPadBuilder("PilotA").build()), "") << "a file without records";
    EXPECT_EQ(problemOf(MemoPadBuilder("PilotA").addMemo(std::string(4100, 'y')).build()), "");
}

TEST(MemoFileIntegrity, AFileCutAnywhereAfterItsHeaderIsRefused) {
    const auto built = book().buildWithOffsets();
    // Every length from the end of the field count on: cuts inside a record, and cuts that
    // leave whole records whose field count counts more.
    for (std::size_t length = built.countOffset + 3; length < built.bytes.size(); ++length)
        EXPECT_NE(problemOf(built.bytes.substr(0, length)), "") << "cut at " << length;
}

TEST(MemoFileIntegrity, ProblemsAreNamedWithTheirOffset) {
    const auto built = book().buildWithOffsets();
    // Index 1 is record 2. A text prefix lies 32 bytes behind the start of its record and 8 behind
    // the type code of the text field, which gives the offsets used below.
    const std::uint64_t second = built.textPrefixOffsets[1];
    std::string wrongCode = built.bytes;
    wrongCode[second - 8] = 7;  // the text field's type code of record 2
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    // A cut record is reported at its start, not at the cut: dropping the last 3 bytes names the
    // offset where record 3 begins. The count of 24 would stand for four records of six fields,
    // while the file holds three.
    const Case cases[] = {
        {"cut inside a record", built.bytes.substr(0, built.bytes.size() - 3),
         "record 3 is cut short by the end of the file at offset " +
             std::to_string(built.textPrefixOffsets[2] - 32)},
        {"bytes after the last record", built.bytes + std::string(10, '\0'),
         "the records end at offset " + std::to_string(built.bytes.size())},
        {"a field type out of place", wrongCode,
         "record 2 has the field type 7 where 5 belongs at offset " + std::to_string(second - 8)},
        {"a field count of 4 records", book().setFieldCount(24).build(),
         "the field count 24 does not count the 3 records of the file (18 fields)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = problemOf(c.bytes);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // rfind with position 0 can match at the start alone, so this asks that the message begin
        // with the file name.
        EXPECT_EQ(problem.rfind("memopad.dat", 0), 0u) << problem;
    }
}

// A book whose records are of many lengths (one with a long prefix), so that the blocks of the
// check end inside every part of a record somewhere.
MemoPadBuilder largeBook(std::string showHeader = "1 1 0 0 0 X") {
    MemoPadBuilder b("PilotA");
    b.setShowHeader(std::move(showHeader)).addCategory("InBox", "In").addCategory("OutBox", "Out");
    // The lengths run 0, 37, 74 and so on, wrapping at 290; at i = 7 the length is 259, which
    // needs the long prefix. The categories go round 0, 1 and 2.
    for (int i = 0; i < 60; ++i) b.addMemo(std::string(static_cast<std::size_t>(i * 37 % 290), 'm'), i % 3);
    return b;
}

TEST(MemoFileIntegrity, TheCheckInBlocksFindsWhatTheWholeCheckFinds) {
    const auto built = largeBook().buildWithOffsets();
    // 60 records of six fields make a count of 360, so 366 claims one more than the file holds.
    std::vector<std::pair<std::string, std::string>> files = {
        {"sound", built.bytes},
        {"no records", MemoPadBuilder("PilotA").build()},
        {"another user's", MemoPadBuilder("PilotB").addMemo("theirs").build()},
        {"bytes after the last record", built.bytes + std::string(3, '\0')},
        {"a field count of one more record", largeBook().setFieldCount(366).build()},
        // Headers that reach past the first block: they are read again, whole.
        {"a long show header", largeBook(std::string(65000, 'h')).build()},
        {"a long show header cut short", largeBook(std::string(65000, 'h')).build().substr(0, 65010)},
    };
    // Starts at 0, so that these cuts also fall inside the header, unlike those of the test above.
    // Steps of 7 keep the number of files moderate.
    for (std::size_t length = 0; length < built.bytes.size(); length += 7)
        files.emplace_back("cut at " + std::to_string(length), built.bytes.substr(0, length));
    for (std::size_t r = 0; r < built.textPrefixOffsets.size(); r += 5)
        for (const std::uint64_t at : {built.textPrefixOffsets[r] - 32, built.textPrefixOffsets[r] - 8}) {
            std::string wrong = built.bytes;
            wrong[at] = 9;
            files.emplace_back("field type at " + std::to_string(at), wrong);
        }

    test::TempDir dir;
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        test::writeFile(dir / "memopad.dat", bytes);
        // The whole-file check sets the expectation: an empty problem means accepted, anything
        // else is the exact message the block check must give.
        const BinaryFile whole(dir / "memopad.dat", OpenMode::Read);
        std::string problem;
        MemoFileLayout layout;
        try {
            layout = readUsableMemoFile(whole, "PilotA");
        } catch (const PilotFormatError& e) {
            problem = e.what();
        }
        // Small blocks put many block ends inside records; the largest takes a file of ordinary
        // size in one piece. Each size opens the file anew, so no read position carries over.
        for (const std::size_t blockSize : {65u, 100u, 4096u, 65536u}) {
            SCOPED_TRACE(blockSize);
            const BinaryFile file(dir / "memopad.dat", OpenMode::Read);
            std::vector<std::uint8_t> block(blockSize);
            std::string seen;
            try {
                const UsableMemoFile usable = readUsableMemoFileInBlocks(
                    file, "PilotA", block,
                    [&](ByteView b) { seen.append(reinterpret_cast<const char*>(b.data()), b.size()); });
                // Reaching this line means the block check accepted the file, so the whole check
                // must have done so too. A refusal lands in the handler below instead, where the
                // texts are compared.
                EXPECT_EQ(problem, "");
                EXPECT_EQ(usable.layout, layout);
                // The head is every byte up to and including the three of the field count.
                EXPECT_EQ(std::string(usable.head.begin(), usable.head.end()),
                          bytes.substr(0, layout.countOffset + 3));
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
                EXPECT_TRUE(seen == bytes) << "every byte is seen once, in order";
            } catch (const PilotFormatError& e) {
                EXPECT_EQ(e.what(), problem);
            }
        }
    }
}

}  // namespace
}  // namespace qb::pilot
