#pragma once
// Bounded reads over the bytes of a Pilot Desktop file. users.dat and memopad.dat come from
// outside, so every read says whether the bytes are there instead of trusting a length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qb::pilot {

using ByteView = std::span<const std::uint8_t>;

inline ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The count bytes at offset as text, or nothing when they do not all lie inside the data.
inline std::optional<std::string> textAt(ByteView data, std::uint64_t offset, std::uint64_t count) {
    if (offset > data.size() || count > data.size() - offset) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data.data() + offset), static_cast<std::size_t>(count));
}

inline std::optional<std::uint8_t> byteAt(ByteView data, std::uint64_t offset) {
    if (offset >= data.size()) return std::nullopt;
    return data[static_cast<std::size_t>(offset)];
}

// The first offset at or after from where needle starts, comparing bytes exactly.
std::optional<std::uint64_t> findBytes(ByteView data, std::string_view needle, std::uint64_t from = 0);

}  // namespace qb::pilot
