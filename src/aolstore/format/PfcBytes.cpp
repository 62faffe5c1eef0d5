/*
 * Reads text fields out of one view of the whole file; a start past the end goes through truncated
 * to fail, which throws PfcError with the file's name and the offset.
 */
#include "aolstore/format/PfcBytes.h"

#include <algorithm>
#include <cstring>

#include "platform/BinaryFile.h"

namespace qb::pfc {

PfcBytes PfcBytes::of(const BinaryFile& file) {
    return PfcBytes(file.view(0, static_cast<std::size_t>(file.length())), file.path());
}

std::string PfcBytes::text(std::uint64_t offset, std::size_t maxLength, const char* what) const {
    // Copies the characters, so the result doesn't depend on the viewed bytes staying alive.
    return std::string(textView(offset, maxLength, what));
}

std::string_view PfcBytes::textView(std::uint64_t offset, std::size_t maxLength, const char* what) const {
    // Must come before the subtraction below, which would wrap for an offset past the end;
    // truncated always throws, so nothing after it runs.
    if (offset >= data_.size()) truncated(offset, maxLength, what);
    // Only the start has to lie inside the file: with 100 bytes, offset 90 and maxLength 32, 10
    // are searched, and a zero byte at 94 leaves 4 characters.
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::uint64_t>(maxLength, data_.size() - offset));
    const auto* begin = reinterpret_cast<const char*>(data_.data() + offset);
    const void* nul = std::memchr(begin, 0, available);
    return {begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : available};
}

void PfcBytes::fail(PfcFault fault, std::uint64_t offset, const std::string& what) const {
    throw PfcError(fault, name(), offset, what);
}

void PfcBytes::truncated(std::uint64_t offset, std::uint64_t count, const char* what) const {
    fail(PfcFault::Truncated, offset,
         std::string(what) + " (" + std::to_string(count) +
             " bytes) lies beyond the end of the file (length " + std::to_string(data_.size()) + ")");
}

}  // namespace qb::pfc
