#pragma once
// The daily automatic transfer: the check timer's tick, the actions it replays, and the
// status label's schedule text.

#include <optional>
#include <string_view>

#include "platform/Clock.h"

namespace qb {

struct Hub;
class Program;

// "No Transfer scheduled", or "Next Transfer at : " and AutoTime as stored.
void showScheduleLabel(Hub& hub);

// True when the clock's hour and minute are those of the automatic transfer time. A time
// that is no time of day (letters, hour 25) is never reached.
bool scheduleReached(std::string_view autoTime, const LocalTime& now);

class Scheduler {
public:
    explicit Scheduler(Program& program) : program_(program) {}

    // The check timer's tick: starts scheduledTransfer when the time is reached, once per
    // minute of a day, and never while a transfer run is working.
    void checkSchedule();
    // Clear, Update, the HotSync check, Select Unread, add to the transfer list, START.
    void scheduledTransfer();

private:
    Program& program_;
    // The date and minute of the last scheduled start: the timer ticks more often than once
    // a minute, and a short run ends within the minute it started in.
    std::optional<LocalTime> lastStart_;
};

}  // namespace qb
