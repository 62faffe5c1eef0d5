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

// After the hour: ":MM" and perhaps ":SS" (each 0 to 59; the seconds are read past). False when
// a colon is followed by no such number; minute stays empty when there is no colon.
bool takeMinute(std::string_view& rest, std::optional<int>& minute) {
    if (rest.empty() || rest.front() != ':') return true;
    rest.remove_prefix(1);
    minute = takeNumber(rest);
    if (!minute || *minute > 59) return false;
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        const auto second = takeNumber(rest);
        if (!second || *second > 59) return false;
    }
    return true;
}

// The hour of the 24-hour clock for an hour of the 12-hour clock (1 to 12) followed by AM or PM
// (or A or P), in any letter case, and nothing after it; nothing for anything else.
std::optional<int> hourOfTheDay(int hour, std::string_view marker) {
    const char half = upper(marker.front());
    if (half != 'A' && half != 'P') return std::nullopt;
    marker.remove_prefix(1);
    if (!marker.empty() && upper(marker.front()) == 'M') marker.remove_prefix(1);
    skipBlanks(marker);
    if (!marker.empty() || hour < 1 || hour > 12) return std::nullopt;
    return hour % 12 + (half == 'P' ? 12 : 0);
}

}  // namespace

std::optional<HourMinute> parseTimeOfDay(std::string_view text) {
    std::string_view rest = text;
    skipBlanks(rest);
    const auto hour = takeNumber(rest);
    if (!hour) return std::nullopt;
    std::optional<int> minute;
    if (!takeMinute(rest, minute)) return std::nullopt;
    skipBlanks(rest);
    // A bare number is not a time of day.
    if (rest.empty() && !minute) return std::nullopt;
    const auto h = rest.empty() ? hour : hourOfTheDay(*hour, rest);
    if (!h || *h > 23) return std::nullopt;
    return HourMinute{*h, minute.value_or(0)};
}

}  // namespace qb
