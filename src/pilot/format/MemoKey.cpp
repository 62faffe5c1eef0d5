/*
 * Converts between a category with a prefix offset and the text key; formatting adds one to the
 * offset and parsing takes it off again, so offset 1256 becomes 1257 and comes back as 1256.
 */
#include "pilot/format/MemoKey.h"

#include <charconv>
#include <cstdio>

namespace qb::pilot {

namespace {

template <typename T>
std::optional<T> parseDigits(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The digits must fill the whole text: "3-", cut from the key "3-1257", stops at the hyphen
    // and is refused, as is a number too large for T.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string formatMemoKey(unsigned category, std::uint64_t prefixOffset) {
    char category2[16];
    std::snprintf(category2, sizeof category2, "%02u", category);
    return std::string(category2) + "-" + std::to_string(prefixOffset + 1);
}

std::optional<MemoKey> parseMemoKey(std::string_view key) {
    const auto hyphen = key.find('-');
    if (key.size() < 2 || hyphen == std::string_view::npos) return std::nullopt;
    const auto category = parseDigits<unsigned>(key.substr(0, 2));
    const auto position = parseDigits<std::uint64_t>(key.substr(hyphen + 1));
    if (!category || !position || *position == 0) return std::nullopt;
    return MemoKey{*category, *position - 1};
}

}  // namespace qb::pilot
