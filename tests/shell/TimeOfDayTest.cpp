/*
 * Checks parseTimeOfDay from both sides: a table of texts with the hour and minute each must give,
 * and a list of texts that must give no value.
 */
#include "shell/TimeOfDay.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(TimeOfDay, ReadsTheFormsUsersType) {
    struct Case {
        const char* text;
        int hour;
        int minute;
    };
    // Seconds are accepted but dropped, and 12 AM is hour 0: "12:15 AM" gives 0:15, while "12:15
    // PM" stays 12:15.
    const Case cases[] = {
        {"14:30", 14, 30},    {"9:05", 9, 5},       {"09:05", 9, 5},    {"14:30:45", 14, 30},
        {" 14:30 ", 14, 30},  {"2:30 PM", 14, 30},  {"2:30pm", 14, 30}, {"12:15 AM", 0, 15},
        {"12:15 PM", 12, 15}, {"11:59 p", 23, 59},  {"2 PM", 14, 0},    {"0:00", 0, 0},
        {"23:59:59", 23, 59}, {"7:00:00 am", 7, 0},
    };
    for (const auto& c : cases) {
        const auto t = parseTimeOfDay(c.text);
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(*t, (HourMinute{c.hour, c.minute})) << c.text;
    }
}

TEST(TimeOfDay, TextThatIsNoTimeOfDayGivesNothing) {
    for (const char* text :
         {"", "   ", "noon", "ab:cd", "24:00", "14:60", "14:30:60", "14", "14:", "13:00 PM", "0:30 AM",
          "14:30 tomorrow", "1430", "-1:30", "14:3x", "100:00", "14::30"}) {
        EXPECT_FALSE(parseTimeOfDay(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace qb
