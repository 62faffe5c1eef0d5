/*
 * Runs the command line program as a child process on an installation laid out on disk, and judges
 * it by its exit status, its two output streams and the files it leaves. The fixture writes a mail
 * store and a memo file with one OutBox memo; a test may then change the settings or lay the files
 * out again before runCli starts the program through the shell. Afterwards the mail store and the
 * memo file are read back from disk. For the progress line, standard error goes to a pseudo
 * terminal instead of a file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/settings/Settings.h"
#include "support/TransferFixture.h"
#include "transfer/TransferRun.h"

namespace qb::test {
namespace {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard error goes to errTo when given (then result.err stays empty), else to a file.
CliResult runCli(const Installation& inst, const std::string& args, const std::string& errTo = "") {
    // The same two files serve each call and the shell empties them first, so their text is read
    // into the result before the next run.
    const auto out = inst.dir / "cli.out";
    const auto err = errTo.empty() ? (inst.dir / "cli.err").string() : errTo;
    // The paths stand in single quotes, so blanks in them do no harm, but a path must not hold a
    // single quote itself. The arguments are left bare for the shell to split into words. With
    // /dev/null as standard input, a program that asked for input would get the end of file at
    // once instead of waiting.
    const std::string command = std::string("'") + QB_CLI_PATH + "' --settings '" + inst.iniPath().string() +
                                "' " + args + " >'" + out.string() + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256
    // and has to be unpacked. The -1 for any other ending lies outside 0 to 255, so it matches no
    // expected status.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), errTo.empty() ? readFile(err) : ""};
}

// A pseudo terminal whose slave side the program writes to; what it wrote is read back
// from the master side.
class Terminal {
public:
    Terminal() {
        // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
        // A failure in any of the calls leaves slave_ at -1, which ready() reports, so a test must
        // ask ready() before it uses path().
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        // ptsname may return a static buffer that a later call overwrites, so the name is copied
        // into a string.
        slavePath_ = ptsname(master_);
        // Held open so that what the program wrote stays readable after it has ended.
        slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~Terminal() {
        // A descriptor still at -1 was never opened and has nothing to close.
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    // A copy would close the same two descriptors a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool ready() const { return slave_ >= 0; }
    const std::string& path() const { return slavePath_; }
    std::string written() const {
        // Because slave_ is held open, the master never sees an end of file, and a blocking read
        // would wait for ever once the output is used up. With O_NONBLOCK that read returns -1 and
        // ends the loop. Reading also consumes: a second call returns only what was written since
        // the first.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

const std::string kToAnn = "To: ann@aol.com\r\nSubject: Hello\r\n\r\nHi Ann";

class CliTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder kept in store is the one written to disk, so the keys that key() asks it for
        // are those the program finds there.
        store = transferStore();
        auto memos = transferMemoPad();
        // This is the only memo in the file at the start, so the tests find it at index 0, with
        // any carried messages after it.
        memos.addMemo(kToAnn, kOutBox);
        layOutTransfer(inst, store.builder, memos, "Mark= 1\r\nDelete Sent= 1\r\n");
    }
    std::filesystem::path pfcFile() const { return inst.aolDir() / "organize" / "jdoe"; }
    std::vector<MemoRecord> memos() const { return readMemos(inst.memoPadOf("JoDoe"), "JoDoe"); }
    std::string key(samples::PfcRef ref) const { return std::to_string(store.builder.keyOf(ref)); }

    // GoogleTest makes a new fixture object for each test, so no test sees the files another one
    // changed.
    Installation inst;
    TransferStore store;
};

std::string lines(std::initializer_list<const char*> texts) {
    std::string s;
    for (const char* t : texts) s += std::string(t) + "\n";
    return s;
}

TEST_F(CliTransferTest, TransfersTheGivenMessagesInOrderBothWays) {
    // Budget is named before Lunch, the reverse of the order a run without keys takes, so the
    // memos below show that the list decides.
    const auto result = runCli(inst, "transfer --keys " + key(store.budget) + "," + key(store.lunch));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines({kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(result.err, "");  // not a terminal: no progress line

    const auto all = memos();
    // The OutBox memo and the two carried messages make three: a deleted memo keeps its record and
    // only its status changes.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].status, 4);  // sent and deleted
    EXPECT_EQ(all[1].text.substr(0, 8), "Budget\r\n");
    EXPECT_EQ(all[2].text.substr(0, 7), "Lunch\r\n");
    EXPECT_EQ(all[2].category, kInBox);
    EXPECT_EQ(statusOf(pfcFile(), store.builder.keyOf(store.lunch)), '&');
    const auto sent = outgoingFolder(pfcFile());
    ASSERT_EQ(sent.size(), 1u);
    // In the mail the subject has moved to the first line without its label, ahead of the To:
    // line.
    EXPECT_EQ(sent[0].text, "Hello\r\nTo: ann@aol.com\r\n\r\nHi Ann");
}

TEST_F(CliTransferTest, ProgressLineOnlyOnATerminal) {
    Terminal terminal;
    ASSERT_TRUE(terminal.ready());
    const auto result =
        runCli(inst, "transfer --keys " + key(store.lunch) + "," + key(store.budget), terminal.path());
    EXPECT_EQ(result.status, 0);
    // The status lines are not mixed with the progress line.
    EXPECT_EQ(result.out, lines({kStatusReading, kStatusIncoming, kStatusOutgoing, kStatusDone}));
    const std::string shown = terminal.written();
    // Two messages come in and one goes out, hence the totals of 2 and of 1.
    for (const char* progress : {"message 1 of 2", "message 2 of 2", "message 1 of 1"})
        EXPECT_NE(shown.find(progress), std::string::npos) << progress << " in " << shown;
    // Were the incoming text missing, find would return npos, the largest value, and the
    // comparison would fail too. The loop above has already made sure that an outgoing text is
    // there.
    EXPECT_LT(shown.find("incoming: message 2 of 2"), shown.find("outgoing: message 1 of 1")) << shown;

    // A message of the run clears the progress line first. One free index entry: the outgoing
    // message cannot be written.
    auto memos = transferMemoPad();
    memos.addMemo(kToAnn, kOutBox);
    // The installation is laid out again over the first one, this time without the Mark and Delete
    // Sent options.
    layOutTransfer(inst, transferStore(1).builder, memos, "");
    const auto failed = runCli(inst, "transfer --send-only", terminal.path());
    EXPECT_EQ(failed.status, 1);
    // The first call to written() has drained the terminal, so this text comes from the second run
    // alone.
    const std::string again = terminal.written();
    // The sequence \x1b[K erases from the cursor to the end of the line and \r goes back to its
    // start, so the error begins on an empty line and not behind the progress text.
    EXPECT_NE(again.find("outgoing: message 1 of 1\x1b[K\r\x1b[Kquillbay-cli: "), std::string::npos) << again;
    EXPECT_NE(again.find("\nError 57"), std::string::npos) << again;
}

// JSON: one summary at the end instead of the statuses as they come; a failed run lists what
// failed, and still exits 1 with its error lines.
TEST_F(CliTransferTest, JsonSummarisesTheRun) {
    const auto done = runCli(inst, "transfer --json --keys " + key(store.budget) + "," + key(store.lunch));
    EXPECT_EQ(done.status, 0) << done.err;
    // The whole document is compared, so a change in the order of the names, the spacing or the
    // line breaks fails here as well. The two keys give 2 carried, 2 written and 2 marked read;
    // the one OutBox memo gives 1 sent and 1 marked sent.
    EXPECT_EQ(done.out,
              std::string("{\n  \"succeeded\": true,\n  \"messagesCarried\": 2,\n  \"memosWritten\": 2,\n"
                          "  \"messagesMarkedRead\": 2,\n  \"messagesSent\": 1,\n  \"memosMarkedSent\": 1,\n"
                          "  \"memosLeftInOutbox\": 0,\n  \"memosLeft\": [],\n  \"busy\": false,\n"
                          "  \"charactersReplaced\": 0,\n"
                          "  \"errors\": [],\n  \"statuses\": [\"") +
                  kStatusReading + "\", \"" + kStatusIncoming + "\", \"" + kStatusOutgoing + "\", \"" +
                  kStatusDone + "\"]\n}\n");

    auto memos = transferMemoPad();
    memos.addMemo(kToAnn, kOutBox);
    layOutTransfer(inst, transferStore(1).builder, memos, "");
    // This run asks for JSON with --format json, where the one above used --json, so both
    // spellings are covered.
    const auto failed = runCli(inst, "transfer --send-only --format json");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("\"succeeded\": false,"), std::string::npos) << failed.out;
    EXPECT_NE(failed.out.find("\"messagesSent\": 0,"), std::string::npos) << failed.out;
    EXPECT_NE(failed.out.find("\"errors\": [{\"step\": \"outgoing\", \"file\": "), std::string::npos)
        << failed.out;
    EXPECT_NE(failed.out.find(kStatusFailed), std::string::npos) << failed.out;
    // The error text still goes to standard error, apart from the document on standard output.
    EXPECT_NE(failed.err.find("transfer failed: the outgoing step"), std::string::npos) << failed.err;
}

TEST_F(CliTransferTest, WithoutKeysCarriesTheLastFolderUnreadMessages) {
    // The value is written with a leading blank, the form the other settings in these tests have
    // too.
    ASSERT_TRUE(Settings(inst.iniPath()).writeSetting("PFC", "Last Folder", " 0"));
    const auto result = runCli(inst, "transfer --receive-only");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lines({kStatusReading, kStatusIncoming, kStatusDone}));
    const auto all = memos();
    ASSERT_EQ(all.size(), 3u);    // Lunch and Budget; Minutes is read
    EXPECT_EQ(all[0].status, 1);  // Receive Only: the OutBox memo stays
    EXPECT_EQ(all[1].text.substr(0, 7), "Lunch\r\n");
    EXPECT_EQ(all[2].text.substr(0, 8), "Budget\r\n");
    EXPECT_TRUE(outgoingFolder(pfcFile()).empty());
    // The flag was for this run only.
    EXPECT_EQ(Settings(inst.iniPath()).readSetting("Options", "Receive Only", "none"), "none");
}

TEST_F(CliTransferTest, SendOnlyFlagOverridesTheStoredReceiveOnly) {
    ASSERT_TRUE(Settings(inst.iniPath()).writeSetting("Options", "Receive Only", " 1"));
    const auto result = runCli(inst, "transfer --send-only");
    EXPECT_EQ(result.status, 0) << result.err;
    // With sending only, the statuses for reading and incoming do not appear at all.
    EXPECT_EQ(result.out, lines({kStatusOutgoing, kStatusDone}));
    EXPECT_EQ(outgoingFolder(pfcFile()).size(), 1u);
    // The flag won for the run, but the stored value must come back unchanged, blank included.
    EXPECT_EQ(Settings(inst.iniPath()).readSetting("Options", "Receive Only", ""), " 1");
}

TEST_F(CliTransferTest, WithoutAnAolDirectoryTheRunWorksThePilotSideOnly) {
    std::string ini = readFile(inst.iniPath());
    const auto aol = ini.find("AOL=");
    // Only the value goes and the name stays, so the setting is present but empty. With AOL= at 10
    // and the line end at 17, 17 - 10 - 4 = 3 characters are erased from 14 on.
    ini.erase(aol + 4, ini.find("\r\n", aol) - aol - 4);
    writeFile(inst.iniPath(), ini);

    // Keys can only be looked up in a mail store, so a run that names some is refused, while the
    // run without keys below goes as far as the outgoing step.
    const auto chosen = runCli(inst, "transfer --keys " + key(store.lunch));
    EXPECT_EQ(chosen.status, 1);
    EXPECT_NE(chosen.err.find("no AOL directory is set"), std::string::npos) << chosen.err;

    // The OutBox memos cannot be sent without a mail store: the run says so and fails.
    const auto scheduled = runCli(inst, "transfer");
    EXPECT_EQ(scheduled.status, 1) << scheduled.err;
    EXPECT_EQ(scheduled.out, lines({kStatusReading, kStatusNoIncoming, kStatusOutgoing, kStatusFailed}));
    const std::string cause = "no AOL directory is set ([Files] AOL= in " + inst.iniPath().string() + ")";
    // The cause is expected twice: once with the error number when the step fails, and once in the
    // closing line that names the step.
    EXPECT_EQ(scheduled.err, "quillbay-cli: " + cause + "\nError 53 : File not found\n" +
                                 "quillbay-cli: transfer failed: the outgoing step: " + cause + "\n");
    // at() throws on an empty list, which GoogleTest reports as a failure, where an index would
    // read out of bounds.
    EXPECT_EQ(memos().at(0).status, 1);  // not sent, so not deleted
}

TEST_F(CliTransferTest, RefusalsAndTheirExitStatus) {
    struct Case {
        std::string args;
        int status;
        std::string errorPart;
    };
    // Status 2 is for a command line that is wrong in itself, such as the malformed key 12x.
    // Status 1 is for one that is well formed but fails against the data: 99999 is a proper number
    // that no message has.
    const Case cases[] = {
        {"transfer --send-only --receive-only", 2, "exclude each other"},
        {"transfer --keys 12x", 2, "'12x' is not a message key"},
        {"transfer --keys 99999", 1, "no message has the key 99999"},
        {"transfer --keys " + key(store.mail), 1, "no message has the key " + key(store.mail)},  // a folder
        {"transfer --later", 2, "unknown option '--later' for transfer"},
        // Lists given twice are joined: a bad key in either refuses the run.
        {"transfer --keys " + key(store.lunch) + " --keys 99999", 1, "no message has the key 99999"},
        {"transfer --keys 99999 --keys=" + key(store.lunch), 1, "no message has the key 99999"},
    };
    // The file is compared byte for byte after all the cases, so a refused run must not carry even
    // the valid key that stands beside a bad one.
    const std::string before = readFile(inst.memoPadOf("JoDoe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto result = runCli(inst, c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        // No status line may appear, which shows that the refusal comes before the run reports its
        // first step.
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(readFile(inst.memoPadOf("JoDoe")), before);

    // This comes last, since each of the cases above needs the settings file.
    std::filesystem::remove(inst.iniPath());
    const auto missing = runCli(inst, "transfer");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no settings file at"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qb::test

namespace qb::test {
namespace {

TEST_F(CliTransferTest, AKeyGivenTwiceIsCarriedOnce) {
    // Lunch and Budget are each given twice, within one list and across two. The first mention
    // sets the place, so Lunch comes before Budget and the file ends with three memos, not five.
    const auto result =
        runCli(inst, "transfer --receive-only --keys " + key(store.lunch) + "," + key(store.budget) + "," +
                         key(store.lunch) + " --keys " + key(store.budget));
    EXPECT_EQ(result.status, 0) << result.err;
    const auto all = memos();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].text.substr(0, 7), "Lunch\r\n");
    EXPECT_EQ(all[2].text.substr(0, 8), "Budget\r\n");
}

TEST_F(CliTransferTest, QuietPrintsNothingWhenTheRunGoesThrough) {
    const auto quiet = runCli(inst, "transfer --quiet --keys " + key(store.lunch));
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    // The sent message shows that the silent run did its work and did not merely stop early.
    EXPECT_EQ(outgoingFolder(pfcFile()).size(), 1u);
    // A failure is still told.
    std::filesystem::remove(inst.memoPadOf("JoDoe"));
    const auto failed = runCli(inst, "transfer --quiet");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("transfer failed"), std::string::npos) << failed.err;
}

// A run that cannot start names the directory and the setting to change, and in JSON still
// answers with one document.
TEST_F(CliTransferTest, ARunThatCannotStartSaysWhyInTextAndJson) {
    struct Case {
        const char* name;
        std::string pilot;  // the [Files] Pilot= value
        std::string said;
    };
    // The last case points Pilot= at the AOL directory, which exists but holds no users.dat, so it
    // gets past the test for a missing directory.
    const Case cases[] = {
        {"no Pilot directory", "", "the Pilot Desktop directory is not set ([Files] Pilot= in "},
        {"a Windows directory", "C:\\PILOT\\", "holds the Windows directory C:\\PILOT\\; set it to"},
        {"a directory that is gone", inst.pilotDirText() + "gone/",
         "gone/ does not exist ([Files] Pilot= in "},
        {"no users.dat", inst.aolDirText(),
         "users.dat is missing (the Pilot Desktop directory is [Files] Pilot= in "},
    };
    const std::string good = readFile(inst.iniPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good text, so the value of the case before does not linger.
        std::string ini = good;
        // The 6 steps over Pilot= itself, so that only the value up to the line end is replaced.
        const auto at = ini.find("Pilot=") + 6;
        ini.replace(at, ini.find("\r\n", at) - at, c.pilot);
        writeFile(inst.iniPath(), ini);
        const auto text = runCli(inst, "transfer");
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.err.find(c.said), std::string::npos) << text.err;
        const auto json = runCli(inst, "transfer --json");
        EXPECT_EQ(json.status, 1);
        // With a start position of 0, rfind can match only at the very beginning, so nothing may
        // be printed ahead of the document.
        EXPECT_EQ(json.out.rfind("{\n  \"succeeded\": false,", 0), 0u) << json.out;
        EXPECT_NE(json.out.find("\"errors\": [{\"step\": \"start\", \"file\": null, \"cause\": \""),
                  std::string::npos)
            << json.out;
        // Twenty characters are enough to know the cause and stop short of what JSON would escape:
        // for the Windows directory they end at "holds the Windows di", before the backslashes of
        // the path.
        EXPECT_NE(json.out.find(c.said.substr(0, 20)), std::string::npos) << json.out;
    }
    std::filesystem::remove(inst.iniPath());
    const auto noSettings = runCli(inst, "transfer --json");
    EXPECT_EQ(noSettings.status, 1);
    EXPECT_NE(noSettings.out.find("\"cause\": \"no settings file at "), std::string::npos) << noSettings.out;
}

}  // namespace
}  // namespace qb::test
