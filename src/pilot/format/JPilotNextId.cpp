/*
 * Reads both forms of the next_id file and writes the text form, so that an id encoded here reads
 * back unchanged.
 */
#include "pilot/format/JPilotNextId.h"

#include <string_view>

#include "pilot/format/PilotBytes.h"

namespace qb::pilot {

namespace {

constexpr std::string_view kVersionLine = "version2\n";

}  // namespace

std::optional<std::uint32_t> readJPilotNextId(ByteView data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (text.substr(0, 7) == "version") {
        const std::size_t line = text.find('\n');
        // Without a newline, line + 1 wraps to 0 and the empty text compared here is refused.
        if (text.substr(0, line + 1) != kVersionLine) return std::nullopt;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        for (std::size_t i = kVersionLine.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // Checking after each digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit sum cannot overflow however many digits follow.
            if (value > UINT32_MAX) return std::nullopt;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
    if (data.size() != 4) return std::nullopt;
    return numberAt(data, 0, 4);
}

std::string encodeJPilotNextId(std::uint32_t lastHandedOut) {
    return std::string(kVersionLine) + std::to_string(lastHandedOut) + "\n";
}

}  // namespace qb::pilot
