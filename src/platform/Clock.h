#pragma once
// Local date and time, through an interface so that tests can set the time.

#include <string>

namespace qb {

struct LocalTime {
    int year = 2000;  // four digits
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

// A clock that shows what the test sets and moves only when told to.
class TestClock final : public Clock {
public:
    explicit TestClock(LocalTime t = {}) : time_(t) {}
    LocalTime now() const override { return time_; }
    void set(LocalTime t) { time_ = t; }
    void advanceSeconds(long seconds);

private:
    LocalTime time_;
};

std::string formatMonthDay(const LocalTime& t);      // "mm/dd"
std::string formatMonthDayYear(const LocalTime& t);  // "mm/dd/yy"
std::string formatHourMinute(const LocalTime& t);    // "hh:mm"

}  // namespace qb
