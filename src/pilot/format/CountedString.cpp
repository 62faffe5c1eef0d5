/*
 * Reads and writes the length prefix that stands before a text, one byte or three; reading goes
 * through the shared template, with a bounded read of the data as its number source.
 */
#include "pilot/format/CountedString.h"

#include <stdexcept>

#include "pilot/format/PilotBytes.h"

namespace qb::pilot {

std::optional<CountedPrefix> readCountedPrefix(ByteView data, std::uint64_t offset) {
    return readCountedPrefixBy([data](std::uint64_t at, unsigned width) { return numberAt(data, at, width); },
                               offset);
}

std::string encodeCountedPrefix(std::size_t length) {
    if (length > kMaxCountedLength)
        throw std::length_error("a memo text of " + std::to_string(length) +
                                " characters is longer than the 65,534 a memo can hold");
    if (length < 255) return std::string(1, static_cast<char>(length));
    // 255 already takes this form, because FF is the marker: 300 becomes FF 2C 01.
    return {'\xFF', static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
}

std::string encodeCountedString(std::string_view text) {
    std::string out = encodeCountedPrefix(text.size());
    out.append(text);
    return out;
}

}  // namespace qb::pilot
