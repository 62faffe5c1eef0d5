/*
 * Takes the local time from the system, shifts a settable time by calendar arithmetic, and formats
 * dates and times as fixed two-digit fields. Both clocks get their result from a tm by way of
 * fromTm.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace qb {

namespace {

std::string twoDigits(int v) {
    char buf[8];
    // The double remainder keeps negative values within 0..99 too: 2024 gives 24, and -1 gives 99
    // rather than a sign.
    std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
    return buf;
}

LocalTime fromTm(const std::tm& tm) {
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

LocalTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromTm(tm);
}

void TestClock::advanceSeconds(long seconds) {
    std::tm tm{};
    tm.tm_year = time_.year - 1900;
    tm.tm_mon = time_.month - 1;
    tm.tm_mday = time_.day;
    tm.tm_hour = time_.hour;
    tm.tm_min = time_.minute;
    // The sum may lie outside 0..59, on either side: 23:59:50 plus 15 gives 65 seconds, which
    // timegm carries to 00:00:05 of the next day.
    tm.tm_sec = static_cast<int>(time_.second + seconds);
    // timegm normalises the fields without any time zone getting in the way.
    const std::time_t t = timegm(&tm);
    std::tm out{};
    gmtime_r(&t, &out);
    time_ = fromTm(out);
}

std::string formatMonthDay(const LocalTime& t) { return twoDigits(t.month) + "/" + twoDigits(t.day); }

std::string formatMonthDayYear(const LocalTime& t) {
    return twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + twoDigits(t.year);
}

std::string formatHourMinute(const LocalTime& t) { return twoDigits(t.hour) + ":" + twoDigits(t.minute); }

}  // namespace qb
