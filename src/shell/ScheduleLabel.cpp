/*
 * Shows the automatic transfer time in the status label and tests the clock against it.
 */
#include "shell/Scheduler.h"

#include "shell/TimeOfDay.h"
#include "ui/forms/Hub.h"

namespace qb {

void showScheduleLabel(Hub& hub) {
    const std::string& autoTime = hub.state.AutoTime;
    hub.form1.Label2.setCaption(autoTime.empty() ? "No Transfer scheduled"
                                                 : "Next Transfer at : " + autoTime);
}

bool scheduleReached(std::string_view autoTime, const LocalTime& now) {
    if (autoTime.empty()) return false;
    const auto at = parseTimeOfDay(autoTime);
    // Seconds are not compared, so this holds for the whole minute and checkSchedule must filter
    // repeated ticks.
    return at && at->hour == now.hour && at->minute == now.minute;
}

}  // namespace qb
