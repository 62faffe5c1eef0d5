// Something other than a file at the name of one the transfer reads (a named pipe, which would
// hold an open for good; a socket; a directory), or a file far longer than any real one of its
// kind: the run refuses it unread, names it, exits 1 and loses nothing.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "MailInstallation.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

MailInstallationShape smallShape() {
    return {.unreadMessages = 6, .longEvery = 5, .outboxMemos = 3, .fillerMemos = 10};
}

struct Name {
    const char* what;
    fs::path (*at)(const MailInstallation&);
};

const Name kNames[] = {
    {"the mail store", [](const MailInstallation& m) { return m.store(); }},
    {"the memo file", [](const MailInstallation& m) { return m.memoFile(); }},
    {"the Pilot users file", [](const MailInstallation& m) { return m.inst.pilotDir() / "users.dat"; }},
    {"the settings file", [](const MailInstallation& m) { return m.settingsFile(); }},
    {"the carried note", [](const MailInstallation& m) { return m.memoFile().parent_path() / "Temp2.jnl"; }},
};

void plantSocket(const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(at.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << at;
    ::close(fd);
}

// The store and the memo file are as they were, every message unread, then a run without the
// planted file goes through.
void expectRefusedThenMended(MailInstallation& m, const fs::path& at, const CliRun& run,
                             const std::string& said) {
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(at.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    fs::remove_all(at);
    m.layOut();
    const CliRun again = runCliHere(m.settingsFile(), {"transfer"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(auditMail(m).unreadLeft, 0u);
}

TEST(SpecialFiles, APipeSocketOrDirectoryAtAnyNameIsRefusedUnopened) {
    MailInstallation m(smallShape());
    struct Kind {
        const char* name;
        const char* said;
        void (*plant)(const fs::path&);
    } kinds[] = {
        {"a named pipe", "a named pipe",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"a socket", "a socket", plantSocket},
        {"a directory", "", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const Kind& kind : kinds) {
        for (const Name& name : kNames) {
            // A directory among the screen names is no store, and is told as a missing one.
            if (&name == &kNames[0] && !*kind.said) continue;
            SCOPED_TRACE(std::string(kind.name) + " as " + name.what);
            m.layOut();
            const fs::path at = name.at(m);
            fs::remove(at);
            kind.plant(at);
            const std::string memoBefore = fs::is_regular_file(m.memoFile()) ? readFile(m.memoFile()) : "";
            const CliRun run = runCliHere(m.settingsFile(), {"transfer", "--receive-only"});
            if (fs::is_regular_file(m.memoFile()) && fs::is_regular_file(m.store())) {
                EXPECT_EQ(readFile(m.memoFile()), memoBefore);
                EXPECT_EQ(auditMail(m).unreadLeft, m.shape.unreadMessages);
            }
            expectRefusedThenMended(m, at, run, kind.said);
            if (HasFailure()) return;
        }
    }
}

// The note of the letters is made by the outgoing step: a pipe there stops it before a letter
// is written, and every memo stays in the OutBox.
TEST(SpecialFiles, APipeAtTheNoteOfTheLettersStopsTheOutgoingStep) {
    MailInstallation m(smallShape());
    const fs::path at = m.memoFile().parent_path() / "Temp3.jnl";
    ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    const std::string storeBefore = readFile(m.store());
    const CliRun run = runCliHere(m.settingsFile(), {"transfer", "--send-only"});
    EXPECT_EQ(readFile(m.store()), storeBefore);
    EXPECT_EQ(auditMail(m).outboxLeft.size(), m.shape.outboxMemos);
    expectRefusedThenMended(m, at, run, "a named pipe");
    EXPECT_EQ(auditMail(m).outboxLeft, std::vector<int>{});
}

TEST(SpecialFiles, AFileLongerThanAnyOfItsKindIsRefusedUnread) {
    MailInstallation m(smallShape());
    const struct {
        std::size_t name;
        std::uint64_t length;
        const char* said;
    } cases[] = {
        {0, (16u << 20) + 1, "more than a mail store can be (16 MiB)"},
        {1, (256u << 20) + 1, "more than a memo file can be (256 MiB)"},
        {2, (1u << 20) + 1, "more than a Pilot users file can be (1 MiB)"},
        {3, (1u << 20) + 1, "more than a settings file can be (1 MiB)"},
    };
    for (const auto& c : cases) {
        const Name& name = kNames[c.name];
        SCOPED_TRACE(name.what);
        m.layOut();
        const fs::path at = name.at(m);
        // Sparse: the length is there, the bytes cost nothing.
        if (!fs::exists(at)) writeFile(at, "");
        fs::resize_file(at, c.length);
        const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
        expectRefusedThenMended(m, at, run, c.said);
        if (HasFailure()) return;
    }
    // A note of ours that long is no note: it is said and set aside, and the run goes on.
    m.layOut();
    const fs::path note = kNames[4].at(m);
    writeFile(note, "");
    fs::resize_file(note, (16u << 20) + 1);
    const CliRun run = runCliHere(m.settingsFile(), {"transfer"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.err.find(note.string() + " is 16777217 bytes long, more than a note of a transfer run can be "
                                     "(16 MiB)"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(note));
    EXPECT_EQ(auditMail(m).unreadLeft, 0u);
}

}  // namespace
}  // namespace qb::test
