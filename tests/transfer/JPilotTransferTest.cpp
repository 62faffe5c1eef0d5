// A transfer between the sample's second screen name and its J-Pilot directory, read back
// through the format readers: the new memos as desktop records of the change file, the OutBox
// memos sent and moved as J-Pilot records a change; a J-Pilot that runs or syncs, and damaged
// files, leave everything as it was.
#include <sys/file.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/cli/Command.h"
#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/JPilotNextId.h"
#include "pilot/format/PalmDatabase.h"
#include "platform/Cp1252.h"
#include "platform/RecordingHost.h"
#include "samples/JPilotChangesBuilder.h"
#include "samples/SampleInstallation.h"
#include "samples/SampleJPilotDirectory.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "support/TransferFixture.h"
#include "transfer/TransferRun.h"
#include "ui/Application.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Category slots of the sample database.
constexpr unsigned kJInBox = 3, kJOutBox = 4, kJSentMail = 5;

struct CliOutcome {
    int status = -1;
    std::string out, err;
};

CliOutcome transfer(const fs::path& settings) {
    std::ostringstream out, err;
    const int status = cli::runCli({"--settings", settings.string(), "transfer"}, out, err);
    return {status, out.str(), err.str()};
}

struct JPilotFiles {
    pilot::PalmDatabase database;
    pilot::Pc3File changes;
    pilot::JPilotMemoList memos;
    std::uint32_t nextId = 0;
};

JPilotFiles readBack(const fs::path& dir) {
    JPilotFiles f;
    const std::string database = readFile(dir / "MemoDB.pdb");
    const std::string changes = readFile(dir / "MemoDB.pc3");
    const std::string nextId = readFile(dir / "next_id");
    f.database = pilot::readPalmDatabase(pilot::bytesOf(database));
    f.changes = pilot::readJPilotChanges(pilot::bytesOf(changes));
    f.memos = pilot::listJPilotMemos(f.database, f.changes);
    f.nextId = pilot::readJPilotNextId(pilot::bytesOf(nextId)).value_or(0);
    return f;
}

std::vector<std::string> textsIn(const JPilotFiles& f, unsigned category) {
    std::vector<std::string> texts;
    for (const auto& m : f.memos.memos)
        if (m.category() == category) texts.push_back(m.text);
    return texts;
}

std::size_t unsentLetters(const fs::path& store) { return outgoingFolder(store).size(); }

class JPilotTransfer : public ::testing::Test {
protected:
    TempDir work;
    samples::SampleInstallation sample = samples::writeSampleInstallation(work.path());
    fs::path dir = sample.jpilotDir;
    fs::path anneStore = sample.aolDir / "organize" / std::string(samples::kSampleAnneScreenName);
};

TEST_F(JPilotTransfer, CarriesMailIntoTheChangeFileAndMarksTheOutBoxSent) {
    const std::string databaseBefore = readFile(dir / "MemoDB.pdb");
    const CliOutcome run = transfer(sample.jpilotSettingsFile);
    ASSERT_EQ(run.status, 0) << run.err;

    const JPilotFiles f = readBack(dir);
    EXPECT_EQ(readFile(dir / "MemoDB.pdb"), databaseBefore) << "J-Pilot's sync rewrites the database, not us";
    // The two unread letters of Anne's incoming folder: new desktop records of the InBox, in the
    // hand-held's line breaks, with the ids next_id hands out after 2.
    std::vector<const pilot::Pc3Record*> added;
    for (const auto& r : f.changes.records)
        if (r.is(pilot::Pc3Type::NewPc) && r.category() == kJInBox) added.push_back(&r);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->uniqueId, 3u);
    EXPECT_EQ(added[1]->uniqueId, 4u);
    EXPECT_EQ(std::string(pilot::memoRecordText(added[0]->bytes))
                  .rfind(*utf8ToCp1252("Re: Dîner samedi\nFrom: BobHale\nTo: AnneLeroux\n"), 0),
              0u)
        << added[0]->bytes;
    EXPECT_EQ(added[0]->bytes.find('\r'), std::string::npos);
    EXPECT_EQ(added[0]->bytes.back(), '\0');
    EXPECT_EQ(textsIn(f, kJInBox).size(), 3u);

    // The three OutBox memos went out and moved to SentMail (Move sent mail is on), each as J-Pilot
    // records the change: the database's private memo as its old copy and a replacement in
    // SentMail, still private; the memo edited on the desktop and the one written there rewritten
    // as spent and added again in SentMail, the new one under the next id.
    EXPECT_EQ(textsIn(f, kJOutBox), std::vector<std::string>{});
    const auto sent = textsIn(f, kJSentMail);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].rfind("to: MarieD\n", 0), 0u);
    EXPECT_EQ(
        sent[1].rfind("to: MargaretHale\nsubject: Sunday lunch\n\nMum,\nwe will be there at one. I will", 0),
        0u);
    EXPECT_EQ(sent[2].rfind("to: KlausM\n", 0), 0u);
    const auto& moved = f.memos.memos;
    const auto privateOne = std::find_if(moved.begin(), moved.end(), [](const pilot::JPilotMemo& m) {
        return m.text.rfind("to: MarieD", 0) == 0;
    });
    ASSERT_NE(privateOne, moved.end());
    EXPECT_EQ(privateOne->source, pilot::JPilotMemo::Source::Changes);
    EXPECT_EQ(f.changes.records[privateOne->index].type,
              static_cast<std::uint32_t>(pilot::Pc3Type::ReplacementPalm));
    EXPECT_TRUE(f.changes.records[privateOne->index].secret());
    EXPECT_EQ(f.nextId, 5u);
    EXPECT_EQ(f.memos.unmatched, std::vector<std::size_t>{});

    // The letters are in Anne's outgoing folder, her carried mail read; no note and no new file
    // of ours is left in J-Pilot's directory.
    EXPECT_EQ(unsentLetters(anneStore), 3u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MemoDB.pc3", "MemoDB.pdb", "jpilot.rc", "next_id"}));

    // A second run finds nothing to carry or send, and writes nothing.
    const std::string changes = readFile(dir / "MemoDB.pc3");
    ASSERT_EQ(transfer(sample.jpilotSettingsFile).status, 0);
    EXPECT_EQ(readFile(dir / "MemoDB.pc3"), changes);
    EXPECT_EQ(unsentLetters(anneStore), 3u);
}

// Everything a run could write, to tell that a refused run wrote nothing.
struct Snapshot {
    std::string changes, nextId, store;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(const fs::path& dir, const fs::path& store) {
    return {fs::exists(dir / "MemoDB.pc3") ? readFile(dir / "MemoDB.pc3") : std::string(),
            readFile(dir / "next_id"), readFile(store)};
}

TEST_F(JPilotTransfer, WaitsForAJPilotThatRunsOrSyncs) {
    // J-Pilot's pid file names this very process: it runs.
    writeFile(dir / "jpilot.pid", std::to_string(::getpid()) + "\n");
    Snapshot before = snapshot(dir, anneStore);
    CliOutcome run = transfer(sample.jpilotSettingsFile);
    EXPECT_EQ(run.status, cli::kExitTempFail) << run.err;
    EXPECT_NE(run.err.find("J-Pilot is running (process " + std::to_string(::getpid())), std::string::npos)
        << run.err;
    EXPECT_EQ(snapshot(dir, anneStore), before);

    // A pid file left by a J-Pilot that died says nothing; J-Pilot's lock on sync_pid while it
    // syncs (flock, or fcntl where it is built so) keeps the run out.
    fs::remove(dir / "jpilot.pid");
    writeFile(dir / "jpilot.pid", "999999999\n");
    writeFile(dir / "sync_pid", "4242\n");
    const int held = ::open((dir / "sync_pid").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    run = transfer(sample.jpilotSettingsFile);
    EXPECT_EQ(run.status, cli::kExitTempFail) << run.err;
    EXPECT_NE(run.err.find("J-Pilot is syncing the hand-held"), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir, anneStore), before);

    ::close(held);
    run = transfer(sample.jpilotSettingsFile);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(unsentLetters(anneStore), 3u);
}

TEST_F(JPilotTransfer, RefusesDamagedFilesBeforeWritingAnything) {
    const samples::JPilotSampleFiles files = samples::sampleJPilotFiles();
    samples::JPilotChangesBuilder badVersion;
    samples::Pc3RecordSpec version3;
    version3.bytes = pilot::encodeMemoRecord("memo");
    version3.headerVersion = 3;
    badVersion.addRecord(version3);
    samples::JPilotChangesBuilder torn;
    // A whole header whose record runs past the end: an append cut short.
    torn.addNewMemo(2, "a memo", kJOutBox)
        .setTrailer(
            pilot::encodePc3Record(pilot::Pc3Type::NewPc, 3, kJOutBox, pilot::encodeMemoRecord("a letter"))
                .substr(0, pilot::kPc3HeaderLength + 3));
    const struct {
        const char* what;
        std::string file;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"a database cut short", "MemoDB.pdb", files.database.substr(0, 120), "MemoDB.pdb"},
        {"a change record of another version", "MemoDB.pc3", badVersion.build(), "version"},
        {"a last change record cut short", "MemoDB.pc3", torn.build(), "cut short"},
        {"next_id without an id", "next_id", "version2\nnone\n", "next_id"},
        {"J-Pilot's text in another character set", "jpilot.rc", "user Jenny Hale\nchar_set 2\n",
         "character set 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        samples::writeSampleJPilotDirectory(dir);
        writeFile(dir / c.file, c.bytes);
        const Snapshot before = snapshot(dir, anneStore);
        const CliOutcome run = transfer(sample.jpilotSettingsFile);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(dir, anneStore), before);
    }
}

// The run of the windows (START, the schedule) checks for itself, without the command's checks
// before it: J-Pilot running, or a change file damaged after the lists were read, and it writes
// nothing, not even the OutBox's letters.
TEST_F(JPilotTransfer, TheWindowsRunRefusesByItselfToo) {
    RecordingHost host;
    Settings settings(sample.jpilotSettingsFile);
    Application app(host, settings);
    app.startUp();
    ASSERT_EQ(app.hub().form1.Combo2.text(), samples::kSampleJPilotUser);
    ASSERT_FALSE(app.hub().form1.Label26.enabled());
    const struct {
        const char* what;
        fs::path file;
        std::string bytes;
        std::string cause;
    } cases[] = {
        {"J-Pilot running", dir / "jpilot.pid", std::to_string(::getpid()) + "\n", "J-Pilot is running"},
        {"a change file damaged", dir / "MemoDB.pc3", std::string(30, '\x7f'), "MemoDB.pc3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        samples::writeSampleJPilotDirectory(dir);
        writeFile(c.file, c.bytes);
        const Snapshot before = snapshot(dir, anneStore);
        app.transfer().runTransfer();
        const TransferSummary& summary = app.transfer().summary();
        ASSERT_FALSE(summary.succeeded());
        EXPECT_NE(summary.failures[0].cause.find(c.cause), std::string::npos) << summary.failures[0].cause;
        EXPECT_EQ(summary.messagesSent, 0u);
        EXPECT_EQ(snapshot(dir, anneStore), before);
        fs::remove(dir / "jpilot.pid");
    }
    // Mended, the same run goes through.
    samples::writeSampleJPilotDirectory(dir);
    app.transfer().runTransfer();
    EXPECT_TRUE(app.transfer().summary().succeeded());
    EXPECT_EQ(app.transfer().summary().messagesSent, 3u);
}

}  // namespace
}  // namespace qb::test
