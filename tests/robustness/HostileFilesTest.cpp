// Names planted where the transfer writes, memo files that are torn, links in place of the
// files, a disk that fills: the transfer either does its work without touching what is not
// its own, or refuses, says why, exits 1 and loses nothing.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "MailInstallation.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

MailInstallationShape smallShape() {
    return {.unreadMessages = 12, .longEvery = 5, .outboxMemos = 4, .fillerMemos = 20};
}

// After a refused run: every message still unread, the memo file as it was.
void expectNothingDone(const MailInstallation& m, const std::string& memoBefore, const CliRun& run) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Transfer not accomplished !"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(m.memoFile()), memoBefore);
    const MailAudit audit = auditMail(m);
    EXPECT_EQ(audit.damage, "");
    EXPECT_EQ(audit.unreadLeft, m.shape.unreadMessages);
    EXPECT_TRUE(audit.memosOfMessage.empty());
}

TEST(HostileFiles, SomethingNotOursAtAFixedNameRefusesTheRun) {
    MailInstallation m(smallShape());
    const fs::path memoDir = m.memoFile().parent_path();
    writeFile(m.dir() / "victim", "not Quillbay's");
    struct Case {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& victim);
    };
    const Case cases[] = {
        {"memopad.MMT", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"Temp2.tmp", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"memopad.MMT", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
        {"Temp2.tmp", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
        {"Temp2.jnl", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"Temp2.jnl", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.layOut();
        c.plant(memoDir / c.name, m.dir() / "victim");
        const std::string before = readFile(m.memoFile());
        const CliRun run = runCliHere(m.settingsFile(), {"transfer", "--receive-only"});
        expectNothingDone(m, before, run);
        // The last line names the step, the file and what stands there.
        const std::string last = run.err.substr(run.err.rfind("quillbay-cli:"));
        EXPECT_NE(last.find("the incoming step"), std::string::npos) << last;
        EXPECT_NE(last.find((memoDir / c.name).string()), std::string::npos) << last;
        EXPECT_TRUE(fs::exists(fs::symlink_status(memoDir / c.name)));
        EXPECT_EQ(readFile(m.dir() / "victim"), "not Quillbay's");
        fs::remove(memoDir / c.name);
        EXPECT_EQ(runCliHere(m.settingsFile(), {"transfer"}).status, 0)
            << "once it is gone, the run goes through";
    }
}

TEST(HostileFiles, LinksBesideTheFilesAreNeverWrittenThrough) {
    MailInstallation m(smallShape());
    const fs::path memoDir = m.memoFile().parent_path();
    writeFile(m.dir() / "victim", "not Quillbay's");
    // Hard links at the fixed names are names only, which go; links at the names an older
    // writer used beside the files it replaced are never opened.
    fs::create_hard_link(m.dir() / "victim", memoDir / "memopad.MMT");
    fs::create_hard_link(m.dir() / "victim", memoDir / "Temp2.tmp");
    fs::create_hard_link(m.dir() / "victim", memoDir / "Temp2.jnl");
    fs::create_symlink(m.dir() / "victim", memoDir / "memopad.dat.new~");
    fs::create_symlink(m.dir() / "victim", m.settingsFile().string() + ".new~");
    const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(m.dir() / "victim"), "not Quillbay's");
    EXPECT_EQ(auditMail(m).memosOfMessage.size(), m.shape.unreadMessages);
}

TEST(HostileFiles, AMemoFileThatIsALinkStaysOne) {
    MailInstallation m(smallShape());
    const fs::path kept = m.dir() / "elsewhere.dat";
    fs::rename(m.memoFile(), kept);
    fs::create_symlink(kept, m.memoFile());
    const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(m.memoFile()));
    // The file it names received the memos.
    EXPECT_EQ(auditMail(m).memosOfMessage.size(), m.shape.unreadMessages);
}

TEST(HostileFiles, ATornMemoFileIsRefusedAndNamed) {
    MailInstallation m(smallShape());
    for (const std::size_t cut : {std::size_t{1}, std::size_t{30}, std::size_t{2500}}) {
        SCOPED_TRACE(cut);
        m.layOut();
        const std::string whole = readFile(m.memoFile());
        writeFile(m.memoFile(), whole.substr(0, whole.size() - cut));
        const std::string before = readFile(m.memoFile());
        const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readFile(m.memoFile()), before);
        EXPECT_NE(run.err.find(m.memoFile().string() + ": record"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
        // Every message stays unread for the run after the file is mended.
        writeFile(m.memoFile(), whole);
        EXPECT_EQ(runCliHere(m.settingsFile(), {"transfer", "--receive-only"}).status, 0);
        EXPECT_EQ(auditMail(m).memosOfMessage.size(), m.shape.unreadMessages);
    }
}

// A small file system of its own, which the test fills or makes read-only: only where it may
// mount one.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a full disk is tried on a small tmpfs, which only root may mount";
        fs::create_directories(mountPoint);
        if (::mount("quillbay-full", mountPoint.c_str(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    TempDir dir;
    fs::path mountPoint = dir / "small";
    bool mounted = false;
};

using FullDisk = SmallDisk;
using ReadOnlyDisk = SmallDisk;

TEST_F(FullDisk, NothingIsLostWhenTheDiskFills) {
    const MailInstallationShape shape{
        .unreadMessages = 30, .longEvery = 6, .outboxMemos = 6, .fillerMemos = 60};
    // How many memos each message becomes, from a run with room enough.
    std::map<int, std::size_t> piecesOf;
    {
        MailInstallation reference(shape);
        ASSERT_EQ(runCliHere(reference.settingsFile(), {"transfer"}).status, 0);
        piecesOf = auditMail(reference).memosOfMessage;
    }
    // The installation is made on the small file system (the temporary directory points there
    // while it is made); then the space is filled up to a few kilobytes, more on each try.
    ::setenv("TMPDIR", mountPoint.c_str(), 1);
    MailInstallation m(shape);
    ::unsetenv("TMPDIR");
    ASSERT_EQ(m.dir().string().rfind(mountPoint.string(), 0), 0u);
    int refused = 0;
    std::size_t duplicates = 0;
    for (const std::uintmax_t leftKiB : {4u, 8u, 12u, 64u, 200u, 1024u}) {
        SCOPED_TRACE(leftKiB);
        m.layOut();
        const std::uintmax_t available = fs::space(mountPoint).available;
        if (available > leftKiB * 1024)
            writeFile(mountPoint / "filler", std::string(available - leftKiB * 1024, 'f'));
        const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
        if (run.status != 0) {
            ++refused;
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        }
        // Both files read whole, with the memos of a message either all there or none.
        MailAudit audit = auditMail(m);
        EXPECT_EQ(audit.damage, "");
        fs::remove(mountPoint / "filler");
        // With room again, the next run finishes the work: nothing was lost on the way.
        const CliRun again = runCliHere(m.settingsFile(), {"transfer"});
        EXPECT_EQ(again.status, 0) << again.err;
        audit = auditMail(m);
        EXPECT_EQ(audit.damage, "");
        EXPECT_EQ(audit.lost(m, piecesOf), std::vector<std::string>{});
        EXPECT_EQ(audit.unreadLeft, 0u);
        EXPECT_EQ(audit.outboxLeft, std::vector<int>{});
        duplicates += audit.duplicates(piecesOf);
    }
    std::printf("full disk: 6 runs with 4 to 1,024 KiB left, %d refused; 0 messages lost, %zu duplicates\n",
                refused, duplicates);
}

TEST_F(ReadOnlyDisk, AStoreThatCannotBeWrittenListsAndShows) {
    ::setenv("TMPDIR", mountPoint.c_str(), 1);
    MailInstallation m(smallShape());
    ::unsetenv("TMPDIR");
    const std::string store = readFile(m.store());
    ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const CliRun folders = runCliHere(m.settingsFile(), {"folders"});
    EXPECT_EQ(folders.status, 0) << folders.err;
    EXPECT_NE(folders.out.find("Mail"), std::string::npos) << folders.out;
    const CliRun messages = runCliHere(m.settingsFile(), {"messages", "0"});
    EXPECT_EQ(messages.status, 0) << messages.err;
    const std::string firstKey = messages.out.substr(0, messages.out.find('\t'));
    const CliRun show = runCliHere(m.settingsFile(), {"show", firstKey});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Message 001"), std::string::npos) << show.out;
    // A transfer cannot write either store: it says so, and nothing is lost.
    const CliRun transfer = runCliHere(m.settingsFile(), {"transfer"});
    EXPECT_EQ(transfer.status, 1) << transfer.out;
    EXPECT_NE(transfer.err.find("Read-only file system"), std::string::npos) << transfer.err;
    EXPECT_EQ(readFile(m.store()), store);
    ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, nullptr);
}

}  // namespace
}  // namespace qb::test
