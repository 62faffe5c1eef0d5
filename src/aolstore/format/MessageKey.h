#pragma once
// Message keys: a record's offset plus one, carried as decimal text in the lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb::pfc {

// The key of the record at offset, and the offset of the record a key names: the offset plus
// one, so that 0 can stand for no record. offsetOfKey takes a key that names one (never 0).
constexpr std::uint32_t keyOfOffset(std::uint32_t offset) { return offset + 1; }
constexpr std::uint32_t offsetOfKey(std::uint32_t key) { return key - 1; }

// "0" stands for no record (an empty folder in the folder table).
inline std::string keyText(std::uint32_t key) { return std::to_string(key); }

// The key in a text of decimal digits, leading spaces allowed; nothing for any other text,
// for 0, and for keys beyond what a 24-bit offset can hold.
std::optional<std::uint32_t> parseMessageKey(std::string_view text);

}  // namespace qb::pfc
