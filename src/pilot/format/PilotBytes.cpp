/*
 * Turns failed checks into thrown errors carrying the reader's path; pastEnd only words its
 * message and throws through truncated.
 */
#include "pilot/format/PilotBytes.h"

#include "pilot/format/PilotFormatError.h"

namespace qb::pilot {

void PilotBytes::pastEnd(std::uint64_t offset, std::string_view field) const {
    truncated(offset, "the " + std::string(field) + " lies past the end of the file");
}

// path_ is a view, which does not convert implicitly to the string truncatedAt takes.
void PilotBytes::truncated(std::uint64_t offset, const std::string& what) const {
    throw truncatedAt(std::string(path_), offset, what);
}

void PilotBytes::corrupt(std::uint64_t offset, const std::string& what) const {
    throw corruptAt(std::string(path_), offset, what);
}

}  // namespace qb::pilot
