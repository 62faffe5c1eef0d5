// A writer killed at any moment leaves a store that reads as before or with the whole new
// message: nothing links to the new records until their last write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/OutgoingWriter.h"
#include "aolstore/format/PfcIndex.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/FaultInjection.h"
#include "support/PfcFixtures.h"
#include "support/TempDir.h"

namespace qb::pfc::test {
namespace {

using Clock = std::chrono::steady_clock;

// Fixed clock and message text make every append to the same store give the same result, so the
// outcome of a killed run can be compared with that of one complete run. With a readyFd, one byte
// goes out after the store has been opened, scanned and collected and just before the append, so
// the reader knows that only the append itself remains.
void appendOne(const std::filesystem::path& path, int readyFd = -1) {
    const TestClock clock({2024, 3, 5, 12, 0, 0});
    BinaryFile file(path, OpenMode::ReadWrite);
    const PfcBytes bytes = PfcBytes::of(file);
    PfcIndex index = PfcIndex::scan(bytes);
    const CollectedFolder folder = collectFlashMailFolder(bytes, index, FlashMailFolder::Outgoing);
    const OutgoingMessage m{"Bob", "Carol", "Crash test", "stamp", std::string(3000, 'b')};
    if (readyFd >= 0) {
        const char ready = 1;
        // Leaves with 3 and no unwinding: with a readyFd this runs in a forked child, which must
        // not carry on into the parent's test code.
        if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
    }
    appendOutgoingMessage(file, index, folder, m, clock);
}

// A first, undisturbed append supplies both the number of counted file operations and the text of
// the finished store. Each later round forks a child that dies at operation k, and the parent
// reads what is left.
TEST(WriterCrash, KilledAtEachWriteTheStoreReadsAsBeforeOrWhole) {
    const std::string original = standardStore().builder.build();
    qb::test::TempDir dir;
    const auto path = dir / "screenname";
    qb::test::writeFile(path, original);
    faults::resetCount();
    appendOne(path);
    const long operations = faults::count();
    ASSERT_GE(operations, 2) << "the records first, the link last";
    const std::string whole = readWholeStore(qb::test::readFile(path));
    const std::string asBefore = readWholeStore(original);
    // The bound is inclusive: with 2 operations, k = 0 and 1 kill the child, while k = 2 is never
    // reached, so that child exits by itself and must leave the whole message.
    for (long k = 0; k <= operations; ++k) {
        SCOPED_TRACE(k);
        qb::test::writeFile(path, original);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Armed after the fork, so the kill applies to the child alone and not to the parent's
            // own file writes.
            faults::armKillAt(k);
            appendOne(path);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Killed at each write up to the last; past the last one the append went through.
        EXPECT_EQ(WIFSIGNALED(status), k < operations);
        const std::string now = readWholeStore(qb::test::readFile(path));
        EXPECT_EQ(now, k < operations ? asBefore : whole) << "killed before write " << k;
    }
}

TEST(WriterCrash, KilledAtRandomPointsTheStoreReadsAsBeforeOrWhole) {
    const std::string original = standardStore().builder.build();
    qb::test::TempDir dir;
    const auto path = dir / "screenname";

    qb::test::writeFile(path, original);
    const auto start = Clock::now();
    appendOne(path);
    // Covers opening and scanning as well, though the children are timed only from the append on,
    // so some delays outlast the append.
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const std::string whole = readWholeStore(qb::test::readFile(path));
    const std::string asBefore = readWholeStore(original);
    // Were the two texts equal, each trial would count as before and the test would prove nothing.
    ASSERT_NE(whole, asBefore);

    std::mt19937 random(20240305);
    // Kill points spread over twice the time one append takes, from the moment it starts.
    std::uniform_int_distribution<long> delay(0, std::max<long>(2 * took, 200));
    int sawBefore = 0, sawWhole = 0;
    constexpr int kTrials = 120;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        qb::test::writeFile(path, original);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            try {
                appendOne(path, ready[1]);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so a child that dies before signalling gives
        // end of file, a read of 0, and not a wait without end.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Spins because a sleep may wake later than a whole append takes.
        const auto until = Clock::now() + std::chrono::microseconds(delay(random));
        while (Clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Death by SIGKILL and a normal exit with 0 are both fine here; 2 means an exception and 3
        // a failed ready byte.
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the writer failed on its own";

        const std::string now = readWholeStore(qb::test::readFile(path));
        if (now == asBefore)
            ++sawBefore;
        else if (now == whole)
            ++sawWhole;
        else
            ADD_FAILURE() << "the store reads neither as before nor with the whole message:\n" << now;
    }
    EXPECT_EQ(sawBefore + sawWhole, kTrials);
    // Recorded and not asserted, since the split between the two outcomes depends on the machine's
    // timing.
    RecordProperty("killed_before_the_link", sawBefore);
    RecordProperty("finished", sawWhole);
}

}  // namespace
}  // namespace qb::pfc::test
