// quillbay-cli settings, run in-process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Command.h"
#include "support/TempDir.h"

namespace qb {
namespace {

using test::TempDir;
using test::writeFile;

// The exit status and the two streams of one run, kept separately.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command on the given file. The extra words follow the command name, so they may be its
// options or arguments it does not take.
CliRun settingsCommand(const std::filesystem::path& ini, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{"--settings", ini.string(), "settings"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    const int status = cli::runCli(argv, out, err);
    return {status, out.str(), err.str()};
}

TEST(SettingsCommand, PrintsTheLoadedStateInOrder) {
    TempDir dir;
    // Send Only and Receive Only are both stored as 1, a pair the load does not keep: Receive Only
    // wins and SendOnly is expected as 0.
    writeFile(dir / "quillbay.ini",
              "[Files]\r\nPilot=/home/jo/pilot/\r\nAOL=/home/jo/aol30/\r\nUser Name=jdoe\r\nAuto=14:30\r\n"
              "[Options]\r\nMark= 1\r\nUser=1\r\nSend Only= 1\r\nReceive Only= 1\r\nDelete Sent= -1\r\n"
              "Purge Inbox= 0\r\nMove Sent= 0\r\nLoad Unread= 1\r\nSignature=Jo \\o/</p>Caf\xe9\r\n");
    const CliRun r = settingsCommand(dir / "quillbay.ini");
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing the whole output pins the order too. The line break stored as </p> is loaded as a
    // carriage return and line feed, and both are printed as escapes.
    EXPECT_EQ(r.out,
              "PilotDir=/home/jo/pilot/\nAolDir=/home/jo/aol30/\nAolUser=jdoe\nAutoTime=14:30\n"
              "MarkOption=1\nPilotUserIndex=1\nDeleteSentOption=-1\nPurgeInboxOption=0\nMoveSentOption=0\n"
              "SendOnly=0\nReceiveOnly=1\nLoadUnread=1\nSignatureText=Jo \\\\o/\\r\\nCaf\xc3\xa9\n");
}

TEST(SettingsCommand, NumbersReadLenientlyAndRawKeepsTheStoredBytes) {
    TempDir dir;
    // Section and key names differ in case from the usual ones and must still be found. The
    // signature is longer than the 999 characters a load keeps.
    writeFile(dir / "quillbay.ini",
              "[files]\r\nuser name=Andr\xe9\r\n[OPTIONS]\r\nMark=yes\r\nUser= 3 users\r\n"
              "Purge inbox= 1\r\nSignature=" +
                  std::string(1100, 's') + "\r\n");
    struct Case {
        std::vector<std::string> options;
        const char* aolUser;
    };
    // Only the user name depends on --raw: E9 becomes the UTF-8 pair C3 A9 without it and stays
    // one byte with it. The checks after it hold for both.
    for (const Case& c : {Case{{}, "AolUser=Andr\xc3\xa9"}, Case{{"--raw"}, "AolUser=Andr\xe9"}}) {
        const CliRun r = settingsCommand(dir / "quillbay.ini", c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        // The newline in front ties the match to the start of a line, the one behind to its end.
        EXPECT_NE(r.out.find(std::string("\n") + c.aolUser + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nMarkOption=0\nPilotUserIndex=3\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nPurgeInboxOption=1\n"), std::string::npos) << r.out;
        // 1100 characters were stored; the newline right after the 999th shows that the rest was
        // cut.
        EXPECT_NE(r.out.find("\nSignatureText=" + std::string(999, 's') + "\n"), std::string::npos);
    }
}

TEST(SettingsCommand, AMissingFileIsAFailureAndArgumentsAreAUsageError) {
    TempDir dir;
    // This has to run before the file is written further down, as the missing file is the case
    // being tested.
    const CliRun missing = settingsCommand(dir / "quillbay.ini");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "quillbay-cli: no settings file at " + (dir / "quillbay.ini").string() +
                  "; name one with --settings FILE, or lay out a sample with quillbay-cli demo\n");
    // A settings file that cannot be read would read as nothing set at all.
    std::filesystem::create_directory(dir / "folder.ini");
    const CliRun folder = settingsCommand(dir / "folder.ini");
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err,
              "quillbay-cli: the settings file " + (dir / "folder.ini").string() + " is not a file\n");

    // With a readable file in place, the extra argument is the only thing left to object to.
    writeFile(dir / "quillbay.ini", "[Files]\r\n");
    EXPECT_EQ(settingsCommand(dir / "quillbay.ini", {"extra"}).status, 2);
}

}  // namespace
}  // namespace qb
