// The power fails at any moment of a transfer: whatever part of its writes the disk kept (see
// PowerLoss.h), the next transfer finishes the work, and then no message is lost, both files
// read whole, and nothing was carried or sent twice.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The outgoing step as the recorded file operations show it, one token an operation on the
// files it writes: the note (N), the mail store (S), the memo file (M) and the memo file's
// directory (D); "+" created, "w" written (writes one after another as one), "s" synced, "-"
// removed. From the note's creation on.
std::string outgoingOrder(const std::vector<fileops::Op>& ops, const MailInstallation& m) {
    namespace fs = std::filesystem;
    const auto normal = [](const std::string& p) { return fs::path(p).lexically_normal().string(); };
    const std::string note = normal((m.memoFile().parent_path() / "Temp3.jnl").string());
    const std::string store = normal(m.store().string());
    const std::string memo = normal(m.memoFile().string());
    const std::string dir = normal(m.memoFile().parent_path().string());
    std::string order, last;
    bool started = false;
    for (const fileops::Op& op : ops) {
        const std::string path = normal(op.path);
        std::string file = path == note    ? "N"
                           : path == store ? "S"
                           : path == memo  ? "M"
                           : path == dir   ? "D"
                                           : "";
        if (file.empty()) continue;
        std::string token;
        switch (op.kind) {
            case fileops::Kind::Create: token = file + "+"; break;
            case fileops::Kind::Write: token = file + "w"; break;
            case fileops::Kind::Sync:
            case fileops::Kind::SyncDir: token = file + "s"; break;
            case fileops::Kind::Unlink: token = file + "-"; break;
            default: token = file + "?"; break;
        }
        started = started || token == "N+";
        if (!started || token == last) continue;
        order += (order.empty() ? "" : " ") + token;
        last = token;
    }
    return order;
}

TEST(PowerLoss, NothingLostDamagedOrTwiceWhereverThePowerFails) {
    // Ten letters, a message long enough for several memos, and a memo file the merge rewrites.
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
    // The order the cuts below are tried on: the note of all the letters made durable with its
    // name; their records and index entries, a sync; the one link, a sync; the memos marked, a
    // sync; the note removed for good. One sync of each file for the whole step, however many
    // letters it sends.
    EXPECT_EQ(outgoingOrder(ops, m), "N+ Nw Ns Ds Sw Ss Sw Ss Mw Ms N- Ds");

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
