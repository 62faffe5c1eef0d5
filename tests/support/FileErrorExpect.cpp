/*
 * Runs a statement and turns what it throws into text for a test failure, an empty string meaning
 * the error was the one expected. The kind and the text are compared apart, and kinds are spelled
 * out by name for both the expected and the actual side. Nothing thrown by the statement leaves
 * the function, since its last handler takes whatever the others did not.
 */
#include "support/FileErrorExpect.h"

#include <exception>

namespace qb::test {

const char* fileErrorKindName(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::NotFound: return "NotFound";
        case FileErrorKind::PathNotFound: return "PathNotFound";
        case FileErrorKind::BadName: return "BadName";
        case FileErrorKind::AccessDenied: return "AccessDenied";
        case FileErrorKind::DiskFull: return "DiskFull";
        case FileErrorKind::AlreadyExists: return "AlreadyExists";
        case FileErrorKind::PastEnd: return "PastEnd";
        case FileErrorKind::TooLarge: return "TooLarge";
        case FileErrorKind::Io: return "Io";
    }
    // Reached only by a value outside the cases above, so a message can still be built for it.
    return "an unknown kind";
}

std::string fileErrorMismatch(const std::function<void()>& statement, const char* statementText,
                              FileErrorKind kind, const std::string& text) {
    const std::string expected = std::string("Expected: ") + statementText + " throws a FileError of kind " +
                                 fileErrorKindName(kind) + " with the text\n  " + text + "\n";
    try {
        statement();
    } catch (const FileError& e) {
        std::string wrong;
        // No early return here: an error wrong in both kind and text reports both.
        if (e.kind() != kind) wrong += std::string("  its kind is ") + fileErrorKindName(e.kind()) + "\n";
        if (e.what() != text) wrong += std::string("  its text is\n  ") + e.what() + "\n";
        return wrong.empty() ? std::string() : expected + "Actual: it throws one, but\n" + wrong;
    } catch (const std::exception& e) {
        return expected + "Actual: it throws another exception: " + e.what();
    } catch (...) {
        return expected + "Actual: it throws something that is no exception";
    }
    return expected + "Actual: it throws nothing";
}

}  // namespace qb::test
