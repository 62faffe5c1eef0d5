// A transfer killed at any moment loses no mail: after the next whole run every message is
// carried and every letter sent, and both files read whole. Nothing goes twice: a run killed
// after the memo file was replaced leaves a note of the messages to mark, and one killed after a
// letter was written but before its memo was marked sent a note of the letters; the next run
// finishes both. The same over a J-Pilot directory, whose change file takes the memos and the
// sent marks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "MailInstallation.h"
#include "platform/FaultInjection.h"
#include "support/Sanitized.h"

namespace qb::test {
namespace {

struct Outcome {
    std::size_t duplicates = 0;  // letters sent twice
};

// The Pilot side: the Pilot Desktop's memo file, or J-Pilot's directory (with a smaller
// database: it is read whole at every step).
MailInstallationShape shapeOf(bool jpilot) {
    MailInstallationShape shape;
    shape.jpilot = jpilot;
    if (jpilot) shape.fillerMemos = 40;
    return shape;
}

class KilledTransferTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The reference: one whole run, with its file operations counted, and how many memos
        // each message becomes.
        faults::resetCount();
        const auto start = std::chrono::steady_clock::now();
        const CliRun first = runCliHere(m.settingsFile(), {"transfer"});
        took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        operations = faults::count();
        ASSERT_EQ(first.status, 0) << first.err;
        const MailAudit done = auditMail(m);
        ASSERT_EQ(done.damage, "");
        piecesOf = done.memosOfMessage;
        ASSERT_EQ(piecesOf.size(), m.shape.unreadMessages);
        ASSERT_GT(piecesOf.at(10), 1u) << "a long message splits";
        ASSERT_EQ(done.sentOfMemo.size(), m.shape.outboxMemos);
        // More file operations than the kills spread over them, so that each falls elsewhere.
        ASSERT_GT(operations, 100);
    }

    // A run in a child process, killed at file operation killAt (or by this process after the
    // delay when killAt is negative), then a whole run here; the audit of what they left.
    Outcome killedThenWhole(long killAt, std::chrono::microseconds delay) {
        m.layOut();
        const pid_t child = ::fork();
        if (child == 0) {
            if (killAt >= 0) faults::armKillAt(killAt);
            ::_exit(runCliHere(m.settingsFile(), {"transfer"}).status);
        }
        if (killAt < 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        const CliRun second = runCliHere(m.settingsFile(), {"transfer"});
        EXPECT_EQ(second.status, 0) << second.err;
        const MailAudit after = auditMail(m);
        EXPECT_EQ(after.damage, "");
        EXPECT_EQ(after.lost(m, piecesOf), std::vector<std::string>{});
        EXPECT_EQ(after.unreadLeft, 0u);
        EXPECT_EQ(after.outboxLeft, std::vector<int>{});
        EXPECT_EQ(after.incomingDuplicates(piecesOf), 0u);
        EXPECT_EQ(after.outgoingDuplicates(), 0u) << "letters sent twice";
        return {after.outgoingDuplicates()};
    }

    MailInstallation m{shapeOf(GetParam())};
    std::map<int, std::size_t> piecesOf;
    long operations = 0;
    std::chrono::microseconds took{};
};

TEST_P(KilledTransferTest, NoMailIsLostWhereverTheRunIsKilled) {
    // Kills spread over every file operation of the run, then kills at random moments; a third
    // of them under the sanitizers, where each run costs many times as much.
    constexpr int kSpread = kSanitized ? 34 : 100;
    constexpr int kRandom = kSanitized ? 7 : 20;
    std::size_t duplicates = 0, withDuplicates = 0;
    for (int i = 0; i < kSpread; ++i) {
        const long k = static_cast<long>(i) * operations / kSpread;
        SCOPED_TRACE("killed at file operation " + std::to_string(k));
        const Outcome o = killedThenWhole(k, {});
        duplicates += o.duplicates;
        withDuplicates += o.duplicates > 0 ? 1 : 0;
        if (HasFailure()) return;
    }
    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> delay(0, 2 * took.count());
    for (int i = 0; i < kRandom; ++i) {
        const auto d = std::chrono::microseconds(delay(random));
        SCOPED_TRACE("killed after " + std::to_string(d.count()) + " us");
        const Outcome o = killedThenWhole(-1, d);
        duplicates += o.duplicates;
        withDuplicates += o.duplicates > 0 ? 1 : 0;
        if (HasFailure()) return;
    }
    std::printf(
        "%s: killed transfers: %d (of %ld file operations: %d spread, %d at random moments); "
        "0 messages lost, 0 damaged files, 0 messages carried twice; %zu letters sent twice in %zu runs\n",
        GetParam() ? "J-Pilot" : "Pilot Desktop", kSpread + kRandom, operations, kSpread, kRandom, duplicates,
        withDuplicates);
}

INSTANTIATE_TEST_SUITE_P(PilotSides, KilledTransferTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& side) {
                             return side.param ? "JPilot" : "PilotDesktop";
                         });

}  // namespace
}  // namespace qb::test
