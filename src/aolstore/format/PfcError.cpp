/*
 * Builds a PfcError, deriving its FileError kind and full message from the fault, path and offset.
 */
#include "aolstore/format/PfcError.h"

namespace qb::pfc {

namespace {

std::string describe(const std::string& path, std::uint64_t offset, const std::string& what) {
    return (path.empty() ? std::string("PFC file") : path) + ": " + what + " at offset " +
           std::to_string(offset);
}

// Truncated alone becomes PastEnd; a Loop or BadReference arrives as Io, so fault() is needed to
// tell those apart.
FileErrorKind kindOf(PfcFault fault) {
    return fault == PfcFault::Truncated ? FileErrorKind::PastEnd : FileErrorKind::Io;
}

}  // namespace

PfcError::PfcError(PfcFault fault, const std::string& path, std::uint64_t offset, const std::string& what)
    : FileError(kindOf(fault), path, offset, describe(path, offset, what)), fault_(fault), problem_(what) {}

}  // namespace qb::pfc
