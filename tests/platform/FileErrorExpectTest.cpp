// EXPECT_FILE_ERROR passes only for a FileError of the kind and the whole text asked for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/FileErrorExpect.h"

namespace qb {
namespace {

// The error that the calls below are judged against: kind DiskFull, text "f is full".
void throwDiskFull() { throw FileError(FileErrorKind::DiskFull, "f", 7, "f is full"); }

TEST(ExpectFileError, PassesOnlyForTheKindAndTheWholeText) {
    EXPECT_FILE_ERROR(throwDiskFull(), FileErrorKind::DiskFull, "f is full");
    // EXPECT_NONFATAL_FAILURE passes when the macro inside it reports one failure holding the
    // given words, so a mismatch is tested without failing this test.
    EXPECT_NONFATAL_FAILURE(EXPECT_FILE_ERROR(throwDiskFull(), FileErrorKind::Io, "f is full"),
                            "its kind is DiskFull");
    // "f is" is the start of the real text, so a comparison by substring would wrongly accept it.
    EXPECT_NONFATAL_FAILURE(EXPECT_FILE_ERROR(throwDiskFull(), FileErrorKind::DiskFull, "f is"),
                            "its text is\n  f is full");
    EXPECT_NONFATAL_FAILURE(EXPECT_FILE_ERROR((void)0, FileErrorKind::DiskFull, "f is full"),
                            "it throws nothing");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_FILE_ERROR(throw std::logic_error("ours"), FileErrorKind::DiskFull, "f is full"),
        "another exception: ours");
}

}  // namespace
}  // namespace qb
