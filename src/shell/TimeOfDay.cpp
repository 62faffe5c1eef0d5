#include "shell/TimeOfDay.h"

#include <cctype>

namespace qb {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One to two digits (a leading zero allowed); nothing when there are none or more.
std::optional<int> takeNumber(std::string_view& rest) {
    std::size_t n = 0;
    while (n < rest.size() && isDigit(rest[n])) ++n;
    if (n == 0 || n > 2) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + (rest[i] - '0');
    rest.remove_prefix(n);
    return value;
}

void skipBlanks(std::string_view& rest) {
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::optional<HourMinute> parseTimeOfDay(std::string_view text) {
    std::string_view rest = text;
    skipBlanks(rest);
    const auto hour = takeNumber(rest);
    if (!hour) return std::nullopt;
    int minute = 0;
    bool hasMinute = false;
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        const auto m = takeNumber(rest);
        if (!m || *m > 59) return std::nullopt;
        minute = *m;
        hasMinute = true;
        if (!rest.empty() && rest.front() == ':') {
            rest.remove_prefix(1);
            const auto s = takeNumber(rest);
            if (!s || *s > 59) return std::nullopt;
        }
    }
    skipBlanks(rest);
    int h = *hour;
    if (!rest.empty()) {
        // AM / PM (or A / P), in any letter case, and nothing after it.
        const char marker = upper(rest.front());
        if (marker != 'A' && marker != 'P') return std::nullopt;
        rest.remove_prefix(1);
        if (!rest.empty() && upper(rest.front()) == 'M') rest.remove_prefix(1);
        skipBlanks(rest);
        if (!rest.empty() || h < 1 || h > 12) return std::nullopt;
        if (h == 12) h = 0;
        if (marker == 'P') h += 12;
    } else if (!hasMinute) {
        // A bare number is not a time of day.
        return std::nullopt;
    }
    if (h > 23) return std::nullopt;
    return HourMinute{h, minute};
}

}  // namespace qb
