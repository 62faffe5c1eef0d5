/*
 * Checks that a memo file passes the soundness test when its records are whole, end with the file
 * and agree with the field count, and that other files are refused with a message naming the fault
 * and its offset. problemOf() turns the outcome into text, so the tests compare strings and an
 * empty one means sound.
 */
#include "pilot/format/MemoFileIntegrity.h"

#include <gtest/gtest.h>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/MemoPadBuilder.h"

namespace qb::pilot {
namespace {

using samples::MemoPadBuilder;

// The view borrows the string's bytes, so the string must outlive it.
ByteView bytesOf(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// Covers both prefix forms, a record of status 4 and a text with a line break. The 300 characters
// need the long prefix, so a walk over the records has to step by either form.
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
    try {
        // The layout is read first, so a fault in the header ends up in the same text as a fault
        // in the records.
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
    // At countOffset + 3 the header can just be read, but no record follows although the count
    // still says 18 fields.
    const auto built = book().buildWithOffsets();
    // Every length from the end of the field count on: cuts inside a record, and cuts that
    // leave whole records whose field count counts more.
    for (std::size_t length = built.countOffset + 3; length < built.bytes.size(); ++length)
        EXPECT_NE(problemOf(built.bytes.substr(0, length)), "") << "cut at " << length;
}

TEST(MemoFileIntegrity, ProblemsAreNamedWithTheirOffset) {
    const auto built = book().buildWithOffsets();
    const std::uint64_t second = built.textPrefixOffsets[1];
    std::string wrongCode = built.bytes;
    wrongCode[second - 8] = 7;  // the text field's type code of record 2
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    // The cut record is reported 32 bytes before its text prefix, not at the place of the cut. A
    // count of 24 stands for 4 records of 6 fields, while the file holds 3, which is 18.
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
        // The name passed to the check has to open the message.
        EXPECT_EQ(problem.rfind("memopad.dat", 0), 0u) << problem;
    }
}

}  // namespace
}  // namespace qb::pilot
