#pragma once
// Appending the little-endian values and the fields of a PFC record to a byte buffer. Lengths
// go out as two value bytes and two zero bytes, offsets and references as three value bytes and
// a zero byte: the 4-byte slots the format reserves for them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qb::pfc {

using Bytes = std::vector<std::uint8_t>;

inline void putU8(Bytes& out, std::uint8_t v) { out.push_back(v); }
inline void putU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putU24(Bytes& out, std::uint32_t v) {
    putU16(out, v);
    out.push_back(static_cast<std::uint8_t>(v >> 16));
}
inline void putU32(Bytes& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}
inline void putLength(Bytes& out, std::uint32_t v) {
    putU16(out, v);
    putU16(out, 0);
}
inline void putReference(Bytes& out, std::uint32_t v) {
    putU24(out, v);
    out.push_back(0);
}
inline void putBytes(Bytes& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void putZeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0); }

// Overwrites a 4-byte reference slot already in the buffer.
inline void setReference(Bytes& out, std::size_t at, std::uint32_t v) {
    out.at(at) = static_cast<std::uint8_t>(v);
    out.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    out.at(at + 2) = static_cast<std::uint8_t>(v >> 16);
    out.at(at + 3) = 0;
}
inline void setLength(Bytes& out, std::size_t at, std::uint32_t v) { setReference(out, at, v & 0xFFFF); }

// Fields: a 2-byte tag, a 1-byte type, a value.
inline void putShortField(Bytes& out, std::uint16_t tag, std::uint8_t type, std::uint16_t value) {
    putU16(out, tag);
    putU8(out, type);
    putU16(out, value);
}
inline void putLongField(Bytes& out, std::uint16_t tag, std::uint32_t value) {
    putU16(out, tag);
    putU8(out, 4);
    putU32(out, value);
}
// Type 5 (text) or 7 (data): a 4-byte length and the bytes.
inline void putDataField(Bytes& out, std::uint16_t tag, std::uint8_t type, std::string_view value) {
    putU16(out, tag);
    putU8(out, type);
    putLength(out, static_cast<std::uint32_t>(value.size()));
    putBytes(out, value);
}

}  // namespace qb::pfc
