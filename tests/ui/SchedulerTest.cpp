// The daily automatic transfer, ticked by the check timer against a test clock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/FaultInjection.h"
#include "shell/Scheduler.h"
#include "support/Installation.h"

namespace qb {
namespace {

using test::layOutStandard;
using test::memosIn;
using test::Running;

// The Auto line has no section header of its own, so it must come first: it continues the section
// that writeSettings left open. Placed after [Jo Doe] it would belong to that user and no schedule
// would be found.
void startScheduled(Running& r, const std::string& autoTime) {
    layOutStandard(r.inst);
    r.inst.writeSettings("jdoe", "Auto=" + autoTime + "\r\n[Jo Doe]\r\ninbox= 1\r\noutbox= 2\r\n");
    r.app.startUp();
}

// Moves the clock alone; no check happens until a test ticks Timer1 or calls checkSchedule. Year
// and month are fixed, so the day number tells one day from another.
void setTime(Running& r, int day, int hour, int minute, int second) {
    r.host.testClock().set({2026, 3, day, hour, minute, second});
}

// Starts at 0 in the standard installation. A scheduled run adds the three unread messages, so the
// count divided by three gives the number of runs.
std::size_t memoCount(const Running& r) { return memosIn(r.inst, "JoDoe").size(); }

TEST(Scheduler, TheScheduledMinuteStartsOneTransferADay) {
    Running r;
    startScheduled(r, "14:30");
    Form1& main = r.main();
    EXPECT_EQ(main.Label2.caption(), "Next Transfer at : 14:30");

    setTime(r, 10, 14, 29, 58);
    main.Timer1.tick();
    EXPECT_EQ(memoCount(r), 0u);

    r.host.testClock().advanceSeconds(55);  // 14:30:53
    main.Timer1.tick();
    // Clear, Update, the HotSync check, Select Unread, add, START.
    ASSERT_EQ(memoCount(r), 3u);
    EXPECT_EQ(main.List13.count(), 3u);
    EXPECT_EQ(main.Label2.caption(), "Transfer accomplished !");
    EXPECT_TRUE(main.Timer1.running());

    r.host.testClock().advanceSeconds(6);  // 14:30:59, the same minute
    main.Timer1.tick();
    EXPECT_EQ(memoCount(r), 3u);

    // Same minute, new day: the transfer is allowed again and appends its three messages to those
    // already there, 3 + 3 = 6.
    setTime(r, 11, 14, 30, 40);  // the next day
    main.Timer1.tick();
    EXPECT_EQ(memoCount(r), 6u);
}

TEST(Scheduler, TimesTypedWithoutLeadingZeroOrWithSeconds) {
    struct Case {
        const char* autoTime;
        int hour;
        int minute;
    };
    for (const Case c : {Case{"9:05", 9, 5}, Case{"14:30:45", 14, 30}, Case{"2:30 PM", 14, 30}}) {
        Running r;
        startScheduled(r, c.autoTime);
        // One second before the scheduled minute: for 9:05 this is 9:04:59, and the next tick
        // comes at 9:05:00. The case 14:30:45 has to start at 14:30:00, so its seconds play no
        // part.
        setTime(r, 10, c.hour, c.minute == 0 ? 59 : c.minute - 1, 59);
        r.main().Timer1.tick();
        EXPECT_EQ(memoCount(r), 0u) << c.autoTime;
        setTime(r, 10, c.hour, c.minute, 0);
        r.main().Timer1.tick();
        EXPECT_EQ(memoCount(r), 3u) << c.autoTime;
    }
}

TEST(Scheduler, ATextThatIsNoTimeOfDayIsNeverReached) {
    Running r;
    startScheduled(r, "after lunch");
    EXPECT_EQ(r.main().Label2.caption(), "Next Transfer at : after lunch");
    // Visits all 1440 minutes of one day, calling the check directly. The unusable text must
    // neither match a minute nor raise a message.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        setTime(r, 10, minute / 60, minute % 60, 30);
        r.app.scheduler().checkSchedule();
    }
    EXPECT_EQ(memoCount(r), 0u);
    EXPECT_TRUE(r.host.messages.empty());
}

TEST(Scheduler, ATickDuringARunDoesNothing) {
    Running r;
    startScheduled(r, "14:30");
    Form1& main = r.main();
    // The clock stands inside the scheduled minute, so a check made outside a run would start the
    // transfer.
    setTime(r, 10, 14, 30, 5);
    // The user carries one read message by hand at the scheduled minute.
    main.Command3d8.click();
    main.command3d1.click();
    ASSERT_EQ(main.List13.count(), 1u);
    int checks = 0;
    // Called whenever the running transfer lets events through, so the check re-enters in the
    // middle of it. A scheduled run getting in would add three unread messages to the single read
    // one.
    r.host.onDoEvents = [&] {
        ++checks;
        r.app.scheduler().checkSchedule();
    };
    main.Command3d11.click();
    EXPECT_GT(checks, 0);
    // Neither the transfer list nor the memo file saw a scheduled transfer.
    EXPECT_EQ(main.List13.count(), 1u);
    const auto memos = memosIn(r.inst, "JoDoe");
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].text.rfind("Minutes", 0), 0u);
}

// The schedule chooses the unread mail from the lists it fills; a store that cannot be read
// while they are filled leaves them short, and the run says so rather than carry what it found.
TEST(Scheduler, AStoreUnreadWhileTheUnreadMailIsChosenFailsTheRun) {
    Running r;
    startScheduled(r, "14:30");
    setTime(r, 10, 14, 30, 5);
    faults::armForPath("organize", faults::Reach::WritesAndReads);
    r.main().Timer1.tick();
    faults::disarm();
    EXPECT_EQ(r.main().Label2.caption(), kStatusFailed);
    EXPECT_EQ(memoCount(r), 0u);
    bool told = false;
    for (const auto& failure : r.app.transfer().summary().failures)
        told |= failure.step == TransferStep::Start &&
                failure.cause.rfind("the unread messages could not be chosen: ", 0) == 0 &&
                failure.cause.find("jdoe") != std::string::npos;
    EXPECT_TRUE(told);
    // The run's own end says it too, after the mail store's box of the preparation.
    ASSERT_FALSE(r.host.messages.empty());
    EXPECT_EQ(r.host.messages.back(), kStatusFailed);
    ASSERT_FALSE(r.host.causes.empty());
    EXPECT_EQ(r.host.causes.back().rfind("the unread messages could not be chosen: ", 0), 0u)
        << r.host.causes.back();
}

// Whether another program could take the directory's lock now, as a second run would.
bool lockableByAnother(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // and with it the lock
    return taken;
}

// The schedule's run holds the installation from the choice of the unread mail to its end: with
// another run holding it, the scheduled one does nothing and says why; once it is free, the next
// day's run goes through and lets the installation go at its end.
TEST(Scheduler, AScheduledRunTakesTheInstallationOrNothing) {
    Running r;
    startScheduled(r, "14:30");
    const auto memoDir = r.inst.memoPadOf("JoDoe").parent_path();
    const int held = ::open(memoDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    setTime(r, 10, 14, 30, 5);
    r.main().Timer1.tick();
    ::close(held);
    EXPECT_TRUE(r.app.transfer().summary().busy);
    EXPECT_EQ(memoCount(r), 0u);
    EXPECT_TRUE(r.main().List13.empty());  // no unread mail was chosen

    setTime(r, 11, 14, 30, 5);
    r.main().Timer1.tick();
    EXPECT_EQ(r.main().Label2.caption(), kStatusDone);
    EXPECT_EQ(memoCount(r), 3u);
    EXPECT_TRUE(lockableByAnother(memoDir));
    EXPECT_TRUE(lockableByAnother(r.inst.aolDir() / "organize"));
}

TEST(Scheduler, NoScheduleWithoutATime) {
    Running r;
    startScheduled(r, "");
    EXPECT_EQ(r.main().Label2.caption(), "No Transfer scheduled");
    // Midnight is the time an empty text would give if it were read as zero, so it is the one
    // worth testing.
    setTime(r, 10, 0, 0, 0);
    r.main().Timer1.tick();
    EXPECT_EQ(memoCount(r), 0u);
}

}  // namespace
}  // namespace qb
