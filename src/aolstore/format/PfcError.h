#pragma once
// The one error of the PFC format: what is wrong with the mail store, or why a message was
// refused, and at which offset. It is a FileError so that callers handle a damaged store and
// a failing disk through one path (PastEnd for a file cut short, Io for the rest).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileError.h"

namespace qb::pfc {

enum class PfcFault {
    Truncated,     // bytes a record or block needs lie beyond the end of the file
    BadReference,  // an entry reference names no record of the loaded index
    Loop,          // a chain comes back to a record it has already passed
    BadBlock,      // a block whose length cannot be right (below its fixed 24 bytes)
    BadPacking,    // a packed body that does not inflate, or would inflate past any sane length
    NoFreeEntry,   // the index table has not two free entries for a new message
    TooLong,       // a text or record too long for the two-byte lengths of the format
    FileTooLarge,  // the file would grow past what 24-bit offsets can address
    BadFolder,     // the folder to write into is missing or damaged
};

class PfcError : public FileError {
public:
    PfcError(PfcFault fault, const std::string& path, std::uint64_t offset, const std::string& what);

    PfcFault fault() const { return fault_; }
    // The problem alone, without the file name and offset.
    const std::string& problem() const { return problem_; }

private:
    PfcFault fault_;
    std::string problem_;
};

// Keeps the first problem a walk met; what the walk gathered before it stays valid.
inline void noteDamage(std::optional<PfcError>& damage, const PfcError& e) {
    if (!damage) damage = e;
}

}  // namespace qb::pfc
