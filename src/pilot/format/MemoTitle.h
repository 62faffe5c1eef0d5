#pragma once
// The title a memo is listed under: its text up to the first CR, LF or byte 6 within the first
// 30 characters, and never more than 30 characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace qb::pilot {

inline constexpr std::size_t kMemoTitleLength = 30;

std::string memoTitle(std::string_view text);

}  // namespace qb::pilot
