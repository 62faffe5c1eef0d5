/*
 * Searches raw file bytes for a text and reports offsets from the start of the data.
 */
#include "pilot/format/ByteView.h"

#include <algorithm>

namespace qb::pilot {

std::optional<std::uint64_t> findBytes(ByteView data, std::string_view needle, std::uint64_t from) {
    // An empty needle would match at once; a start beyond the data would give an invalid iterator.
    if (needle.empty() || from > data.size()) return std::nullopt;
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(from);
    const auto hit = std::search(begin, data.end(), needle.begin(), needle.end(),
                                 [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    if (hit == data.end()) return std::nullopt;
    return static_cast<std::uint64_t>(hit - data.begin());
}

}  // namespace qb::pilot
