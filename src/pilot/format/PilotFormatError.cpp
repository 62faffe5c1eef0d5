/*
 * Builds the errors for damaged files: two helpers choose the kind, and the constructor passes
 * FileError the offset both as a value and inside the message text.
 */
#include "pilot/format/PilotFormatError.h"

namespace qb::pilot {

namespace {

std::string describe(const std::string& path, std::uint64_t offset, const std::string& what) {
    return (path.empty() ? std::string("memopad.dat") : path) + ": " + what + " at offset " +
           std::to_string(offset);
}

}  // namespace

// Only the message falls back to "memopad.dat"; FileError itself still receives an empty path as
// it is.
PilotFormatError::PilotFormatError(FileErrorKind kind, const std::string& path, std::uint64_t offset,
                                   const std::string& what)
    : FileError(kind, path, offset, describe(path, offset, what)) {}

PilotFormatError truncatedAt(const std::string& path, std::uint64_t offset, const std::string& what) {
    return {FileErrorKind::PastEnd, path, offset, what};
}

PilotFormatError corruptAt(const std::string& path, std::uint64_t offset, const std::string& what) {
    return {FileErrorKind::Io, path, offset, what};
}

}  // namespace qb::pilot
