// Two transfers started at the same moment on one installation: one of them works, the other
// refuses (or, started late, finds nothing left to do); nothing is lost, nothing goes twice, and
// both files read whole.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "MailInstallation.h"
#include "platform/DirectoryLock.h"

namespace qb::test {
namespace {

TEST(SimultaneousRuns, OneRunAtATimeNothingLostNothingTwice) {
    MailInstallation m({.unreadMessages = 60, .longEvery = 10, .outboxMemos = 20, .fillerMemos = 300});
    ASSERT_EQ(runCliHere(m.settingsFile(), {"transfer"}).status, 0);
    const auto piecesOf = auditMail(m).memosOfMessage;
    ASSERT_EQ(piecesOf.size(), m.shape.unreadMessages);

    int refused = 0, lateButHarmless = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        m.layOut();
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        int errors[2][2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::pipe(errors[c]), 0);
            children[c] = ::fork();
            if (children[c] == 0) {
                // Both wait for the same signal, so that they start together: the end of the
                // pipe, when the parent closes it.
                ::close(go[1]);
                char start = 0;
                if (::read(go[0], &start, 1) != 0) ::_exit(9);
                const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
                const auto written = ::write(errors[c][1], run.err.data(), run.err.size());
                ::_exit(written < 0 ? 8 : run.status);
            }
            ::close(errors[c][1]);
        }
        ::close(go[0]);
        ::close(go[1]);
        int statuses[2];
        std::string err[2];
        for (int c = 0; c < 2; ++c) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(errors[c][0], buffer, sizeof buffer)) > 0;)
                err[c].append(buffer, static_cast<std::size_t>(n));
            ::close(errors[c][0]);
            int status = 0;
            ASSERT_EQ(::waitpid(children[c], &status, 0), children[c]);
            ASSERT_TRUE(WIFEXITED(status));
            statuses[c] = WEXITSTATUS(status);
        }
        // At least one run went through; one that did not says why and did nothing.
        ASSERT_TRUE(statuses[0] == 0 || statuses[1] == 0) << err[0] << err[1];
        for (int c = 0; c < 2; ++c) {
            if (statuses[c] == 0) continue;
            EXPECT_EQ(statuses[c], 75) << err[c];  // try again later, as a scheduled job may
            // Refused at the start of the run, or already when its start-up found the store
            // held: either way the other run is named as the cause.
            EXPECT_NE(err[c].find("another Quillbay run"), std::string::npos) << err[c];
            ++refused;
        }
        if (statuses[0] == 0 && statuses[1] == 0) ++lateButHarmless;

        const MailAudit after = auditMail(m);
        EXPECT_EQ(after.damage, "");
        EXPECT_EQ(after.lost(m, piecesOf), std::vector<std::string>{});
        EXPECT_EQ(after.duplicates(piecesOf), 0u);
        EXPECT_EQ(after.unreadLeft, 0u);
        EXPECT_EQ(after.outboxLeft, std::vector<int>{});
        if (HasFailure()) return;
    }
    std::printf(
        "simultaneous runs: 20 trials, %d runs refused, %d second runs found nothing left; "
        "0 lost, 0 carried twice\n",
        refused, lateButHarmless);
}

// Two installations whose memo file or mail store is a symbolic link to the same file: while a
// run of one holds the directory of the real file, the other is refused and does nothing.
TEST(SimultaneousRuns, InstallationsSharingAFileThroughLinksTakeTurns) {
    namespace fs = std::filesystem;
    const MailInstallationShape shape{
        .unreadMessages = 6, .longEvery = 5, .outboxMemos = 3, .fillerMemos = 10};
    MailInstallation real(shape), linked(shape);
    const struct {
        const char* name;
        fs::path (MailInstallation::*file)() const;
    } shared[] = {{"the memo file", &MailInstallation::memoFile},
                  {"the mail store", &MailInstallation::store}};
    for (const auto& c : shared) {
        SCOPED_TRACE(c.name);
        real.layOut();
        linked.layOut();
        const fs::path target = (real.*c.file)();
        fs::remove((linked.*c.file)());
        fs::create_symlink(target, (linked.*c.file)());
        const std::string memoBefore = readFile(linked.memoFile());
        const std::string storeBefore = readFile(linked.store());
        // A run of the real installation, played by a process that holds its directories.
        int held[2], done[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::close(done[1]);  // so that the parent's close ends the wait
            const auto lock = DirectoryLock::tryLock(target.parent_path());
            const char ready = lock ? 1 : 0;
            if (::write(held[1], &ready, 1) != 1) ::_exit(8);
            char end = 0;
            (void)::read(done[0], &end, 1);
            ::_exit(0);
        }
        char ready = 0;
        ASSERT_EQ(::read(held[0], &ready, 1), 1);
        ASSERT_EQ(ready, 1);
        const CliRun run = runCliHere(linked.settingsFile(), {"transfer"});
        ::close(done[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(holder, &status, 0), holder);
        for (int fd : {held[0], held[1], done[0]}) ::close(fd);
        EXPECT_NE(run.status, 0) << run.out;
        EXPECT_NE(run.err.find("another Quillbay run"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(linked.memoFile()), memoBefore);
        EXPECT_EQ(readFile(linked.store()), storeBefore);
        // Once it has finished, the linked installation's run goes through.
        EXPECT_EQ(runCliHere(linked.settingsFile(), {"transfer"}).status, 0);
        fs::remove((linked.*c.file)());
    }
}

}  // namespace
}  // namespace qb::test
