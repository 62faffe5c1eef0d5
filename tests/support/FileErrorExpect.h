#pragma once
// EXPECT_FILE_ERROR(statement, kind, text): the statement throws a FileError (or an error of a
// format, which derives from it) of that kind whose text is exactly text. The text is what a
// user reads in a message box or after "quillbay-cli: ", so the tests hold it whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/FileError.h"

namespace qb::test {

// "AccessDenied", "PastEnd" ...
const char* fileErrorKindName(FileErrorKind kind);

// What is wrong with what the statement did, or nothing when it threw the error expected.
std::string fileErrorMismatch(const std::function<void()>& statement, const char* statementText,
                              FileErrorKind kind, const std::string& text);

}  // namespace qb::test

#define EXPECT_FILE_ERROR(statement, kind, text)                                           \
    do {                                                                                   \
        const std::string qbFileErrorMismatch_ =                                           \
            ::qb::test::fileErrorMismatch([&] { statement; }, #statement, (kind), (text)); \
        if (!qbFileErrorMismatch_.empty()) ADD_FAILURE() << qbFileErrorMismatch_;          \
    } while (false)
