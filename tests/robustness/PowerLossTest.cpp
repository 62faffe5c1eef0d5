// The power fails at any moment of a transfer: whatever part of its writes the disk kept (see
// PowerLoss.h), the next transfer finishes the work, and then no message is lost, both files
// read whole, and nothing was carried or sent twice.
#include <cstdio>

#include <gtest/gtest.h>

#include "MailInstallation.h"
#include "PowerLoss.h"
#include "platform/FileOpLog.h"
#include "support/Sanitized.h"

namespace qb::test {
namespace {

// Under the sanitizers every run costs many times as much: every n-th disk is tried.
constexpr std::size_t kEvery = kSanitized ? 3 : 1;

struct Figures {
    std::size_t points = 0, disks = 0, tried = 0, lost = 0, damaged = 0, memosTwice = 0, lettersTwice = 0;
};

TEST(PowerLoss, NothingLostDamagedOrTwiceWhereverThePowerFails) {
    // Two batches of letters, a message long enough for several memos, and a memo file the merge
    // rewrites.
    MailInstallation m({.unreadMessages = 10, .longEvery = 4, .outboxMemos = 10, .fillerMemos = 8});
    const DiskImage before = imageOf(m.dir());
    // The model is the disk here: the real one need not be waited for.
    fileops::pretendSyncs(true);
    struct Restore {
        ~Restore() { fileops::pretendSyncs(false); }
    } restore;
    TempDir keep;
    KeptInodes inodes(keep.path());
    inodes.keepAll(before);
    std::vector<fileops::Op> ops;
    const std::string root = m.dir().string() + "/";
    fileops::record([&](const fileops::Op& op) {
        ops.push_back(op);
        if (op.kind == fileops::Kind::Create && op.path.rfind(root, 0) == 0) inodes.created(op.path);
    });
    const CliRun first = runCliHere(m.settingsFile(), {"transfer"});
    fileops::record({});
    ASSERT_EQ(first.status, 0) << first.err;
    const MailAudit done = auditMail(m);
    ASSERT_EQ(done.damage, "");
    const auto piecesOf = done.memosOfMessage;
    ASSERT_EQ(piecesOf.size(), m.shape.unreadMessages);
    ASSERT_EQ(done.sentOfMemo.size(), m.shape.outboxMemos);

    for (const DiskModel model : {DiskModel::Ext4Ordered, DiskModel::PosixMinimum}) {
        const char* name = model == DiskModel::Ext4Ordered ? "ext4 ordering" : "POSIX minimum";
        SCOPED_TRACE(name);
        Figures f;
        f.points =
            forEachCutDisk(before, ops, m.dir(), model, [&](std::size_t point, const DiskImage& image) {
                if (f.disks++ % kEvery != 0 || HasFailure()) return;
                ++f.tried;
                SCOPED_TRACE("cut after file operation " + std::to_string(point) + " of " +
                             std::to_string(ops.size()));
                inodes.writeImage(m.dir(), image);
                const CliRun next = runCliHere(m.settingsFile(), {"transfer"});
                EXPECT_EQ(next.status, 0) << next.err;
                const MailAudit after = auditMail(m);
                const auto lost = after.lost(m, piecesOf);
                f.lost += lost.size() + after.unreadLeft + after.outboxLeft.size();
                f.damaged += after.damage.empty() ? 0 : 1;
                f.memosTwice += after.incomingDuplicates(piecesOf);
                f.lettersTwice += after.outgoingDuplicates();
                EXPECT_EQ(after.damage, "");
                EXPECT_EQ(lost, std::vector<std::string>{});
                EXPECT_EQ(after.unreadLeft, 0u);
                EXPECT_EQ(after.outboxLeft, std::vector<int>{});
                EXPECT_EQ(after.incomingDuplicates(piecesOf), 0u) << "memos carried twice";
                EXPECT_EQ(after.outgoingDuplicates(), 0u) << "letters sent twice";
            });
        std::printf(
            "power loss (%s): %zu cut points over %zu file operations, %zu distinct disks, %zu tried; "
            "%zu messages lost, %zu damaged files, %zu memos carried twice, %zu letters sent twice\n",
            name, f.points, ops.size(), f.disks, f.tried, f.lost, f.damaged, f.memosTwice, f.lettersTwice);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace qb::test
