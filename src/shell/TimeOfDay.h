#pragma once
// The automatic transfer time as the user typed it, read as a time of day.

#include <optional>
#include <string_view>

namespace qb {

struct HourMinute {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    friend bool operator==(const HourMinute&, const HourMinute&) = default;
};

// "14:30", "9:05", "14:30:45", "2:30 PM", "2:30pm", "12:15 AM", "2 PM" (blanks around are
// ignored). Anything else, or a field out of range, is no time of day: nothing.
std::optional<HourMinute> parseTimeOfDay(std::string_view text);

}  // namespace qb
