#include "app/cli/MailDate.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace qb::cli {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct Zone {
    std::string_view name;
    int minutes;
};
// The zones the clients write, by name and by abbreviation (the clients ran in North America
// mostly).
constexpr std::array<Zone, 30> kZones = {{
    {"eastern standard time", -300},
    {"eastern daylight time", -240},
    {"central standard time", -360},
    {"central daylight time", -300},
    {"mountain standard time", -420},
    {"mountain daylight time", -360},
    {"pacific standard time", -480},
    {"pacific daylight time", -420},
    {"alaskan standard time", -540},
    {"alaskan daylight time", -480},
    {"hawaiian standard time", -600},
    {"atlantic standard time", -240},
    {"atlantic daylight time", -180},
    {"gmt standard time", 0},
    {"greenwich mean time", 0},
    {"est", -300},
    {"edt", -240},
    {"cst", -360},
    {"cdt", -300},
    {"mst", -420},
    {"mdt", -360},
    {"pst", -480},
    {"pdt", -420},
    {"akst", -540},
    {"akdt", -480},
    {"hst", -600},
    {"ast", -240},
    {"adt", -180},
    {"gmt", 0},
    {"utc", 0},
}};

std::optional<int> number(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string out;
    for (const char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// "6:18:53 PM", "18:18:53", "6:18 pm"; the zone after it is left in rest.
bool parseTime(std::string_view& rest, StoreDate& d) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view clock = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t c1 = clock.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : clock.find(':', c1 + 1);
    const auto h = number(clock.substr(0, c1), 2);
    const auto m = number(clock.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1), 2);
    const auto s = c2 == std::string_view::npos ? std::optional<int>(0) : number(clock.substr(c2 + 1), 2);
    if (c1 == std::string_view::npos || !h || !m || !s || *h > 23 || *m > 59 || *s > 60) return false;
    d.hour = *h;
    d.minute = *m;
    d.second = *s;
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const std::string marker = lowerTrimmed(rest.substr(0, 2));
    if ((marker == "am" || marker == "pm") && (rest.size() == 2 || rest[2] == ' ')) {
        if (d.hour < 1 || d.hour > 12) return false;
        d.hour = d.hour % 12 + (marker == "pm" ? 12 : 0);
        rest.remove_prefix(2);
    }
    return true;
}

}  // namespace

std::optional<StoreDate> parseStoreDate(std::string_view text) {
    const std::size_t space = std::min(text.find(' '), text.size());
    const std::string_view day = text.substr(0, space);
    const char sep = day.find('/') != std::string_view::npos ? '/' : '-';
    const std::size_t first = day.find(sep);
    const std::size_t second = first == std::string_view::npos ? first : day.find(sep, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view a = day.substr(0, first), b = day.substr(first + 1, second - first - 1),
                           c = day.substr(second + 1);
    // Slashes: month, day, year; dashes: year, month, day.
    const std::string_view yearText = sep == '/' ? c : a;
    auto year = number(yearText, 4);
    const auto month = number(sep == '/' ? a : b, 2);
    const auto dayOfMonth = number(sep == '/' ? b : c, 2);
    if (!month || !dayOfMonth || !year || (yearText.size() != 2 && yearText.size() != 4)) return std::nullopt;
    if (yearText.size() == 2) *year += *year >= 70 ? 1900 : 2000;
    const std::chrono::year_month_day date{std::chrono::year(*year) / *month / *dayOfMonth};
    if (!date.ok()) return std::nullopt;
    StoreDate d;
    d.year = *year;
    d.month = *month;
    d.day = *dayOfMonth;
    std::string_view rest = text.substr(space);
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    if (rest.empty()) return d;
    if (!parseTime(rest, d)) return std::nullopt;
    const std::string zone = lowerTrimmed(rest);
    for (const Zone& z : kZones)
        if (zone == z.name) d.zoneMinutes = z.minutes;
    return d;
}

std::string dateHeaderValue(const StoreDate& d) {
    const std::chrono::sys_days day{std::chrono::year(d.year) / d.month / d.day};
    const int zone = d.zoneMinutes.value_or(0);
    const int offset = zone < 0 ? -zone : zone;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d",
                  kWeekdays[std::chrono::weekday(day).c_encoding()], d.day, kMonths[d.month - 1], d.year,
                  d.hour, d.minute, d.second, d.zoneMinutes && zone >= 0 ? '+' : '-', offset / 60,
                  offset % 60);
    return text;
}

std::string fromLineDate(const StoreDate& d) {
    const std::chrono::sys_days day{std::chrono::year(d.year) / d.month / d.day};
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d",
                  kWeekdays[std::chrono::weekday(day).c_encoding()], kMonths[d.month - 1], d.day, d.hour,
                  d.minute, d.second, d.year);
    return text;
}

}  // namespace qb::cli
