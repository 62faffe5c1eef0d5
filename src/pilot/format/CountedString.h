#pragma once
// Counted strings, the text encoding of memopad.dat: a length byte 0..254, or the byte FF
// followed by a 16-bit little-endian length, then the text without terminator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

inline constexpr std::size_t kMaxCountedLength = 65534;

struct CountedPrefix {
    std::uint32_t length = 0;     // characters of text
    std::uint64_t textStart = 0;  // offset of the first text byte
    std::uint64_t textEnd() const { return textStart + length; }
};

// The prefix at offset, or nothing when the prefix itself does not lie inside the data.
// The text may still run past the end: callers check textEnd() against what they need.
std::optional<CountedPrefix> readCountedPrefix(ByteView data, std::uint64_t offset);
// The same over bytes that number(offset, width) reads (a width-byte little-endian number, or
// nothing past the end), for a file read in blocks rather than held whole.
template <typename Number>
std::optional<CountedPrefix> readCountedPrefixBy(Number&& number, std::uint64_t offset) {
    const std::optional<std::uint32_t> first = number(offset, 1u);
    if (!first) return std::nullopt;
    if (*first != 0xFF) return CountedPrefix{*first, offset + 1};
    const std::optional<std::uint32_t> length = number(offset + 1, 2u);
    if (!length) return std::nullopt;
    return CountedPrefix{*length, offset + 3};
}

// The prefix for a text of the given length: FE for 254, FF FF 00 for 255, FF 04 10 for 4,100.
// Throws std::length_error above kMaxCountedLength.
std::string encodeCountedPrefix(std::size_t length);
std::string encodeCountedString(std::string_view text);

}  // namespace qb::pilot
