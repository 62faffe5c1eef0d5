#pragma once
// Memo keys: the category as two decimal digits, "-", and the 1-based file position of the
// memo text's length prefix ("03-1257" is category 3, prefix at offset 1256).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb::pilot {

struct MemoKey {
    unsigned category = 0;
    std::uint64_t prefixOffset = 0;  // 0-based
    bool operator==(const MemoKey&) const = default;
};

std::string formatMemoKey(unsigned category, std::uint64_t prefixOffset);

// The category from the first two characters, the position from the digits after the first
// hyphen; nothing when either is not a number or the position is 0.
std::optional<MemoKey> parseMemoKey(std::string_view key);

}  // namespace qb::pilot
