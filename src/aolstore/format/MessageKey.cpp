/*
 * Turns the decimal text of a key back into its number, one digit at a time.
 */
#include "aolstore/format/MessageKey.h"

#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

std::optional<std::uint32_t> parseMessageKey(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so a long run of digits is refused before value could
        // overflow.
        if (value > kOffsetLimit) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace qb::pfc
