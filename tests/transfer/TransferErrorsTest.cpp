#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/FileError.h"
#include "transfer/TransferErrors.h"

namespace qb {
namespace {

TEST(TransferErrors, FileFailuresMapOntoTheFamiliarNumbers) {
    const std::pair<FileErrorKind, int> table[] = {
        {FileErrorKind::NotFound, 53},     {FileErrorKind::BadName, 52}, {FileErrorKind::DiskFull, 61},
        {FileErrorKind::AccessDenied, 70}, {FileErrorKind::PastEnd, 75}, {FileErrorKind::PathNotFound, 76},
        {FileErrorKind::Io, 57},
    };
    for (const auto& [kind, number] : table) {
        EXPECT_EQ(transferErrorNumber(kind), number);
        EXPECT_EQ(transferErrorNumber(FileError(kind, "f", std::nullopt, "x")), number);
    }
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
