#pragma once
// The record of a memo this program adds: record id 0, status added, placement 0x7FFFFFFF,
// not private, in the given category.

#include <cstdint>
#include <string>
#include <string_view>

namespace qb::pilot {

// 32 header bytes, the text as a counted string, 16 trailing bytes. Throws std::length_error
// for a text longer than 65,534 characters.
std::string encodeNewMemoRecord(std::string_view text, std::uint8_t category);

}  // namespace qb::pilot
