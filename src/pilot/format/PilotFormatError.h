#pragma once
// The one error of the Pilot Desktop formats: what is wrong with users.dat or memopad.dat and
// at which offset. It is a FileError, so callers that map file failures onto the error numbers
// of a transfer run handle a damaged file through the same kinds (PastEnd for a truncated
// file, Io for contents that make no sense).

#include <cstdint>
#include <string>

#include "platform/FileError.h"

namespace qb::pilot {

class PilotFormatError : public FileError {
public:
    PilotFormatError(FileErrorKind kind, const std::string& path, std::uint64_t offset,
                     const std::string& what);
};

// "<file>: <problem> at offset N"; file is "memopad.dat" when no path is known.
PilotFormatError truncatedAt(const std::string& path, std::uint64_t offset, const std::string& what);
PilotFormatError corruptAt(const std::string& path, std::uint64_t offset, const std::string& what);

}  // namespace qb::pilot
