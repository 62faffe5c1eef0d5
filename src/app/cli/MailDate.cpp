/*
 * Reads a stored date text into a StoreDate and writes a StoreDate as text for a mail header or an
 * mbox separator line. Reading goes from left to right: the calendar date is split and checked
 * first, then the clock with its AM or PM, and what remains is looked up as a zone name. Writing
 * builds the text in a small stack buffer, each step returning where the next one starts, and
 * appends it to the output once. Hours stay in the zone they were written in, with no conversion
 * to UTC. The writers rely on fields in range, as a successful parse gives them.
 */
#include "app/cli/MailDate.h"

#include <array>
#include <chrono>
#include <cstring>

namespace qb::cli {

namespace {

// Three letters each.
constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
// Sunday comes first because weekdayName indexes this with c_encoding(), which counts Sunday as 0.
constexpr char kWeekdays[] = "SunMonTueWedThuFriSat";

struct Zone {
    std::string_view name;
    // Offset east of UTC, so zones west of it are negative: -300 is five hours behind.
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
    // The digit limit also keeps value from overflowing an int; an empty field is a failure, not
    // zero.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Whether text, its blanks around it left out, is the lower-case name in any letter case.
bool isNamed(std::string_view text, std::string_view lowerName) {
    text = trimmed(text);
    // Equal lengths keep lowerName[i] in range below and rule out a match on a mere prefix.
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerName[i]) return false;
    }
    return true;
}

// "6:18:53 PM", "18:18:53", "6:18 pm"; the zone after it is left in rest.
bool parseTime(std::string_view& rest, StoreDate& d) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view clock = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t c1 = clock.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : clock.find(':', c1 + 1);
    const auto h = number(clock.substr(0, c1), 2);
    // Without a colon c1 + 1 wraps to 0, so this substr stays valid and the check of c1 below
    // rejects the text.
    const auto m = number(clock.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1), 2);
    const auto s = c2 == std::string_view::npos ? std::optional<int>(0) : number(clock.substr(c2 + 1), 2);
    // Second 60 is let through, as a leap second has it.
    if (c1 == std::string_view::npos || !h || !m || !s || *h > 23 || *m > 59 || *s > 60) return false;
    d.hour = *h;
    d.minute = *m;
    d.second = *s;
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const std::string_view marker = rest.substr(0, 2);
    const bool pm = isNamed(marker, "pm");
    // The marker must end the text or be followed by a blank, so a longer word that merely starts
    // with "am" or "pm" is left whole for the zone lookup.
    if ((pm || isNamed(marker, "am")) && (rest.size() == 2 || rest[2] == ' ')) {
        if (d.hour < 1 || d.hour > 12) return false;
        // 12 counts as 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and 6 PM
        // gives 18.
        d.hour = d.hour % 12 + (pm ? 12 : 0);
        rest.remove_prefix(2);
    }
    return true;
}

// A date is written into a buffer of its own, then appended at once. Every field is in its
// range: a year of four digits at most, the rest of two.
char* putTwoDigits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10 % 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

// 2001 is written as 20 and then 01.
char* putYear(char* p, int year) { return putTwoDigits(putTwoDigits(p, year / 100), year % 100); }

// The day of the month, as "2", or as " 2" when padded.
char* putDay(char* p, int day, bool padded) {
    if (day >= 10) return putTwoDigits(p, day);
    if (padded) *p++ = ' ';
    *p = static_cast<char>('0' + day);
    return p + 1;
}

char* putText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// "18:18:53".
char* putClock(char* p, const StoreDate& d) {
    p = putTwoDigits(p, d.hour);
    *p++ = ':';
    p = putTwoDigits(p, d.minute);
    *p++ = ':';
    return putTwoDigits(p, d.second);
}

std::string_view weekdayName(const StoreDate& d) {
    // The weekday is computed from the calendar date, since the stored text carries none.
    const std::chrono::sys_days day{std::chrono::year(d.year) / d.month / d.day};
    return {kWeekdays + 3 * std::chrono::weekday(day).c_encoding(), 3};
}

// Needs a month from 1 to 12: December starts at offset 33.
std::string_view monthName(const StoreDate& d) { return {kMonths + 3 * (d.month - 1), 3}; }

// "Sun, 2 Dec 2001 18:18:53 -0500" is the longest.
using DateText = std::array<char, 32>;

}  // namespace

std::optional<StoreDate> parseStoreDate(std::string_view text) {
    const std::size_t space = std::min(text.find(' '), text.size());
    const std::string_view day = text.substr(0, space);
    const char sep = day.find('/') != std::string_view::npos ? '/' : '-';
    const std::size_t first = day.find(sep);
    const std::size_t second = first == std::string_view::npos ? first : day.find(sep, first + 1);
    // Both separators must be there; a third one ends up in the last field, where number() refuses
    // it.
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view a = day.substr(0, first), b = day.substr(first + 1, second - first - 1),
                           c = day.substr(second + 1);
    // Slashes: month, day, year; dashes: year, month, day.
    const std::string_view yearText = sep == '/' ? c : a;
    auto year = number(yearText, 4);
    const auto month = number(sep == '/' ? a : b, 2);
    const auto dayOfMonth = number(sep == '/' ? b : c, 2);
    if (!month || !dayOfMonth || !year || (yearText.size() != 2 && yearText.size() != 4)) return std::nullopt;
    // Only a year written with two digits gets a century: "98" becomes 1998 and "01" becomes 2001,
    // while "0098" stays 98.
    if (yearText.size() == 2) *year += *year >= 70 ? 1900 : 2000;
    const std::chrono::year_month_day date{std::chrono::year(*year) / *month / *dayOfMonth};
    // Rejects days that their month lacks, such as 02/30, which the digit checks let pass.
    if (!date.ok()) return std::nullopt;
    StoreDate d;
    d.year = *year;
    d.month = *month;
    d.day = *dayOfMonth;
    std::string_view rest = text.substr(space);
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    // A date alone is complete: the time stays at midnight and the zone unset.
    if (rest.empty()) return d;
    if (!parseTime(rest, d)) return std::nullopt;
    // An unknown zone does not fail the parse; it leaves zoneMinutes empty, which the header
    // writer shows as "-0000".
    for (const Zone& z : kZones)
        if (isNamed(rest, z.name)) d.zoneMinutes = z.minutes;
    return d;
}

void appendDateHeaderValue(std::string& out, const StoreDate& d) {
    const int zone = d.zoneMinutes.value_or(0);
    // The sign is written separately, so the digits come from the magnitude: -300 gives 300, then
    // 05 and 00. A known zone of 0 gets "+0000", which keeps it apart from an unknown one.
    const int offset = zone < 0 ? -zone : zone;
    DateText text;
    char* p = putText(text.data(), weekdayName(d));
    p = putText(p, ", ");
    p = putDay(p, d.day, false);
    *p++ = ' ';
    p = putText(p, monthName(d));
    *p++ = ' ';
    p = putYear(p, d.year);
    *p++ = ' ';
    p = putClock(p, d);
    *p++ = ' ';
    *p++ = d.zoneMinutes && zone >= 0 ? '+' : '-';
    p = putTwoDigits(putTwoDigits(p, offset / 60), offset % 60);
    // p marks the end of what was written, so the unused tail of the array is left out; with a
    // two-digit day the text takes 31 of its 32 characters.
    out.append(text.data(), p);
}

void appendFromLineDate(std::string& out, const StoreDate& d) {
    DateText text;
    char* p = putText(text.data(), weekdayName(d));
    *p++ = ' ';
    p = putText(p, monthName(d));
    *p++ = ' ';
    // Padding the day to two places keeps this form at 24 characters for every date.
    p = putDay(p, d.day, true);
    *p++ = ' ';
    p = putClock(p, d);
    *p++ = ' ';
    p = putYear(p, d.year);
    out.append(text.data(), p);
}

std::string dateHeaderValue(const StoreDate& d) {
    std::string text;
    appendDateHeaderValue(text, d);
    return text;
}

std::string fromLineDate(const StoreDate& d) {
    std::string text;
    appendFromLineDate(text, d);
    return text;
}

}  // namespace qb::cli
