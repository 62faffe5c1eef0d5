/*
 * Checks how a J-Pilot directory is judged and read: first the parsers for the settings, pid and
 * next id files, then the probe that picks the memo database, then a whole sample directory. The
 * probe works from a list of file names and parsed settings, so most tests need no disk. The last
 * test writes the sample directory and follows the real path: names and settings go to the probe,
 * the .pdb and .pc3 bytes are parsed apart, and the two results are merged into one memo list.
 * That merged list, not the database by itself, is what the memo checks look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotDirectory.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/JPilotNextId.h"
#include "pilot/format/PalmDatabase.h"
#include "samples/SampleJPilotDirectory.h"
#include "support/TempDir.h"

namespace qb::pilot {
namespace {

// The input mixes good lines with traps. A value may hold spaces (Jenny Hale), two blanks may
// stand before a value, and a name without a value (lonely) is passed over. Names must match
// whole: char_setx 3 comes after char_set 8 and must not turn the 8 into a 3.
TEST(JPilotDirectory, SettingsAreNameValueLines) {
    const JPilotSettings s = readJPilotSettings(
        "jpilotcss jpilotcss.default\nuser Jenny Hale\nchar_set 8\nmemo_version  1\nmemo32_mode 0\n"
        "user_id 4711\nlonely\nchar_setx 3\n");
    EXPECT_EQ(s.user, "Jenny Hale");
    EXPECT_EQ(s.charSet, 8);
    EXPECT_EQ(s.memoVersion, 1);
    EXPECT_EQ(s.memo32Mode, 0);
    // A user line with nothing behind the blank counts as no user at all, while a memo_version
    // that is no number still yields a number.
    const JPilotSettings empty = readJPilotSettings("user \nmemo_version x\n");
    EXPECT_FALSE(empty.user);
    EXPECT_EQ(empty.memoVersion, 0);  // as J-Pilot's atoi reads it
}

// A pid is a positive number at the start of the file, with or without a line end. An empty file,
// a 0 and text before the digits all give no pid. The probe reports the pid file from its name
// alone, without its contents.
TEST(JPilotDirectory, PidFileHoldsTheDesktopProgramsProcess) {
    EXPECT_EQ(readJPilotPid("4242\n"), 4242);
    EXPECT_EQ(readJPilotPid("17"), 17);
    EXPECT_EQ(readJPilotPid(""), std::nullopt);
    EXPECT_EQ(readJPilotPid("0\n"), std::nullopt);
    EXPECT_EQ(readJPilotPid("pid 12\n"), std::nullopt);
    EXPECT_TRUE(probeJPilotDirectory({"MemoDB.pdb", "jpilot.pid"}, {}).hasPidFile);
    EXPECT_FALSE(probeJPilotDirectory({"MemoDB.pdb"}, {}).hasPidFile);
}

TEST(JPilotDirectory, TheMemoDatabaseIsTheOneJPilotChooses) {
    struct Case {
        const char* name;
        // The directory's file names without jpilot.rc, which the loop adds when the case has
        // settings.
        std::vector<std::string> names;
        const char* settings;  // nullptr: no jpilot.rc
        const char* database;
        // True when the change file (.pc3) of the chosen database is there; one of another
        // database would not count.
        bool changes;
        const char* problem;
    };
    // Settings decide first: memo_version 1 chooses MemosDB-PMem even where that file is missing,
    // and memo32_mode 1 beside memo_version 0 chooses Memo32DB, which is then refused. Without
    // settings the files decide: MemosDB-PMem when it stands alone, MemoDB when both or neither
    // are there. File names are compared with their case, so memodb.pdb does not count as
    // MemoDB.pdb. An empty problem means the directory can be used; char_set 0 passes, char_set 1
    // does not.
    const Case cases[] = {
        {"Memo Pad", {"MemoDB.pdb", "MemoDB.pc3", "next_id"}, "memo_version 0\n", "MemoDB", true, ""},
        {"Memos", {"MemoDB.pdb", "MemosDB-PMem.pdb"}, "memo_version 1\n", "MemosDB-PMem", false, ""},
        {"Memos chosen, only the Memo Pad's there",
         {"MemoDB.pdb"},
         "memo_version 1\n",
         "MemosDB-PMem",
         false,
         "there is no MemosDB-PMem.pdb (the memo database J-Pilot's settings choose)"},
        {"older switch to pedit32",
         {"MemoDB.pdb", "Memo32DB.pdb"},
         "memo_version 0\nmemo32_mode 1\n",
         "Memo32DB",
         false,
         "J-Pilot works on the memos of pedit32 (Memo32DB), which Quillbay does not read"},
        {"no settings, Memos only",
         {"MemosDB-PMem.pdb", "MemosDB-PMem.pc3"},
         nullptr,
         "MemosDB-PMem",
         true,
         ""},
        {"no settings, both", {"MemosDB-PMem.pdb", "MemoDB.pdb"}, nullptr, "MemoDB", false, ""},
        {"names spelt otherwise",
         {"memodb.pdb", "MEMODB.PC3"},
         nullptr,
         "MemoDB",
         false,
         "there is no MemoDB.pdb"},
        {"a Pilot Desktop directory",
         {"users.dat", "PilotA"},
         nullptr,
         "MemoDB",
         false,
         "there is no MemoDB.pdb"},
        {"Japanese hand-held",
         {"MemoDB.pdb"},
         "char_set 1\n",
         "MemoDB",
         false,
         "J-Pilot's character set 1 is not code page 1252, the one Quillbay writes"},
        {"no conversion", {"MemoDB.pdb"}, "char_set 0\n", "MemoDB", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names = c.names;
        // The probe is told of the settings file in two ways, by its name in the list and by its
        // parsed contents, so a case with settings has to supply both.
        if (c.settings) names.push_back("jpilot.rc");
        const JPilotDirectoryProbe probe =
            probeJPilotDirectory(names, c.settings ? readJPilotSettings(c.settings) : JPilotSettings{});
        EXPECT_EQ(probe.databaseName, c.database);
        EXPECT_EQ(probe.hasChanges, c.changes);
        EXPECT_EQ(probe.problem, c.problem);
        EXPECT_EQ(probe.hasSettings, c.settings != nullptr);
    }
}

// The sample directory as written to disk, read back through the format layer alone.
TEST(JPilotDirectory, SampleDirectoryReadsAsJPilotWouldShowIt) {
    // Declared first so that the directory outlives every read below.
    const test::TempDir dir;
    samples::writeSampleJPilotDirectory(dir.path());
    std::vector<std::string> names;
    // The iterator gives the names in no fixed order, so the probe's answer must not depend on it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    const JPilotSettings settings = readJPilotSettings(test::readFile(dir / "jpilot.rc"));
    const JPilotDirectoryProbe probe = probeJPilotDirectory(names, settings);
    EXPECT_TRUE(probe.usable()) << probe.problem;
    EXPECT_TRUE(probe.hasDatabase && probe.hasChanges && probe.hasNextId);
    EXPECT_EQ(settings.user, samples::kSampleJPilotUser);

    // The views handed to the parsers point into pdb and pc3, so both strings are kept as named
    // variables; pdb is also searched as raw bytes further down.
    const std::string pdb = test::readFile(dir / "MemoDB.pdb");
    const PalmDatabase db = readPalmDatabase(bytesOf(pdb));
    // This has to stop the test on failure, because the next lines dereference the optional
    // categories.
    ASSERT_TRUE(isMemoDatabase(db.header) && db.categories);
    EXPECT_EQ(db.categories->names[3], "InBox");
    EXPECT_EQ(db.categories->names[4], "OutBox");
    EXPECT_EQ(db.categories->names[5], "SentMail");
    const std::string pc3 = test::readFile(dir / "MemoDB.pc3");
    const Pc3File changes = readJPilotChanges(bytesOf(pc3));
    EXPECT_FALSE(changes.torn);

    const JPilotMemoList list = listJPilotMemos(db, changes);
    // Unmatched would hold changes that fit no record of the database; the sample has none.
    EXPECT_TRUE(list.unmatched.empty());
    std::vector<std::string> outbox;
    // Category 4 is the OutBox checked above. The first line of a memo names the addressee; a memo
    // without a line end would be taken whole, since substr accepts npos as a length.
    for (const auto& m : list.memos)
        if (m.category() == 4) outbox.push_back(m.text.substr(0, m.text.find('\n')));
    EXPECT_EQ(outbox, (std::vector<std::string>{"to: MarieD", "to: MargaretHale", "to: KlausM"}));
    EXPECT_EQ(list.memos.size(), 5u);  // the deleted list is gone, the edited letter shown once
    const auto edited = std::find_if(list.memos.begin(), list.memos.end(), [](const JPilotMemo& m) {
        return m.text.find("cream") != std::string::npos;
    });
    ASSERT_NE(edited, list.memos.end());
    // The edited letter has to come from the change file, which shows that the merge prefers the
    // newer text to the database's record.
    EXPECT_EQ(edited->source, JPilotMemo::Source::Changes);
    // Accented letters are stored in code page 1252.
    EXPECT_NE(pdb.find("d\xE9j\xE0"), std::string::npos);

    const auto lastId = readJPilotNextId(bytesOf(test::readFile(dir / "next_id")));
    // Stops here when next_id cannot be read, as the value is dereferenced next.
    ASSERT_TRUE(lastId);
    EXPECT_EQ(nextDesktopId(changes, *lastId), 3u);
}

}  // namespace
}  // namespace qb::pilot
