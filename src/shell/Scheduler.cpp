#include "shell/Scheduler.h"

#include <optional>

#include "shell/Program.h"

namespace qb {

namespace {

bool sameMinute(const LocalTime& a, const LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute;
}

}  // namespace

void Scheduler::checkSchedule() {
    Hub& hub = program_.hub();
    if (hub.state.AutoTime.empty()) return;
    // A tick that lands inside a run (the run lets events through) must not start another.
    if (program_.transfer().running()) return;
    const LocalTime now = program_.host().clock().now();
    if (!scheduleReached(hub.state.AutoTime, now)) return;
    if (lastStart_ && sameMinute(*lastStart_, now)) return;
    lastStart_ = now;
    scheduledTransfer();
}

void Scheduler::scheduledTransfer() {
    // The run's files are held from the choice of the unread messages to the end of the run:
    // another run of ours cannot carry the same messages meanwhile. What an earlier run carried
    // but could not mark is marked before the unread mail is chosen.
    try {
        program_.transfer().preparing();
    } catch (const FileError& e) {
        program_.transfer().refuseBusy(e);
        return;
    }
    program_.hub().form1.clearTransferList();
    // Each step that fills the lists the unread mail is chosen from says whether it read the
    // store; the first that could not fails the run.
    StoreReadFailure unreadChoice = program_.browser().refreshMailbox();
    StoreReadFailure lastFolder = program_.checkHotSyncSetup();
    StoreReadFailure selecting = program_.pfc().selectByReadState(ReadState::Unread);
    for (StoreReadFailure* step : {&lastFolder, &selecting})
        if (!unreadChoice) unreadChoice = std::move(*step);
    program_.browser().addToTransferList();
    program_.transfer().runTransfer(unreadChoice);
}

}  // namespace qb
