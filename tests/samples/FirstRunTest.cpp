// A new user's first transfers on the sample installation, set up as a new user sets it up:
// only the directories and the screen name chosen, no category ever picked. The mail that comes
// in must never go back out as a letter.
#include <gtest/gtest.h>
#include <set>

#include "platform/RecordingHost.h"
#include "samples/MemoPadBuilder.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/ShellRun.h"
#include "support/TempDir.h"
#include "support/TransferFixture.h"
#include "transfer/TransferRun.h"
#include "ui/Application.h"

namespace qb::samples {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

CliRun cli(const fs::path& settings, const std::string& args) {
    return test::runShell(settings.parent_path(),
                          "'" QB_CLI_PATH "' --settings '" + settings.string() + "' " + args);
}

// The addressee of each letter in the Outgoing FlashMail folder.
std::multiset<std::string> recipientsOfLetters(const fs::path& store) {
    std::multiset<std::string> to;
    for (const auto& letter : test::outgoingFolder(store)) {
        const auto at = letter.text.find("\r\nTo: ");
        to.insert(at == std::string::npos
                      ? "(none)"
                      : letter.text.substr(at + 6, letter.text.find("\r\n", at + 6) - at - 6));
    }
    return to;
}

// The letters the sample's OutBox memos give, one each.
const std::multiset<std::string> kOutBoxLetters{"AnneLeroux", "KlausM", "MarieD"};

std::size_t memosIn(const fs::path& memoFile, int category) {
    std::size_t n = 0;
    for (const auto& memo : test::readMemos(memoFile, std::string(kSampleBobPilotDirectory)))
        if (memo.category == category && memo.status != 4) ++n;
    return n;
}

TEST(FirstRun, ConfigSetAloneCarriesTheMailInAndSendsOnlyTheOutBox) {
    test::TempDir work;
    const SampleInstallation s = writeSampleInstallation(work / "sample");
    fs::remove(s.settingsFile);
    const fs::path ini = work / "quillbay.ini";
    for (const std::string& set :
         {"pilot-dir '" + s.pilotDir.string() + "'", "aol-dir '" + s.aolDir.string() + "'",
          std::string("aol-user bobhale"), "last-folder " + std::to_string(s.lastFolder)}) {
        const CliRun r = cli(ini, "config set " + set);
        ASSERT_EQ(r.status, 0) << set << ": " << r.err;
    }
    const std::size_t inboxBefore = memosIn(s.memoFile, kSampleInBoxCategory);
    const std::multiset<std::string> lettersBefore = recipientsOfLetters(s.mailStore);

    // Twice: the second run meets the memos the first one filed.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const CliRun r = cli(ini, "transfer");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(
            memosIn(s.memoFile, kSampleInBoxCategory),
            inboxBefore + static_cast<std::size_t>(run * s.unreadInLastFolder) + run);  // one in two parts
        // Nothing is moved or deleted without the options, so the OutBox goes out again; the
        // carried mail, whose lines say "To: BobHale", never does.
        std::multiset<std::string> expected = lettersBefore;
        for (int k = 0; k < run; ++k) expected.insert(kOutBoxLetters.begin(), kOutBoxLetters.end());
        EXPECT_EQ(recipientsOfLetters(s.mailStore), expected);
        // The OutBox memo without a recipient is named on standard error, and the run still passes.
        EXPECT_NE(r.err.find("warning: OutBox memo 02-"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"subject: Notes for the club talk\" gave no letter and stays in the OutBox: "
                             "no recipient line"),
                  std::string::npos)
            << r.err;
    }
}

TEST(FirstRun, TheDesktopStartsOnTheNamedCategoriesAndSendsNoCarriedMail) {
    test::TempDir work;
    const SampleInstallation s = writeSampleInstallation(work / "sample");
    // What the Setup dialog writes: directories, the screen name, the options; no categories.
    test::writeFile(s.settingsFile,
                    "[Files]\r\nPilot=" + s.pilotDir.string() + "\r\nAOL=" + s.aolDir.string() +
                        "\r\nUser Name=bobhale\r\nAuto=\r\n[Options]\r\nMark= 1\r\nMove Sent= 1\r\n");
    RecordingHost host;
    Settings settings(s.settingsFile);
    Application app(host, settings);
    const std::multiset<std::string> lettersBefore = recipientsOfLetters(s.mailStore);
    app.startUp();
    Form1& f = app.hub().form1;
    EXPECT_EQ(f.Combo1.listIndex(), kSampleInBoxCategory);
    EXPECT_EQ(f.Combo3.listIndex(), kSampleOutBoxCategory);
    EXPECT_EQ(f.Combo4.listIndex(), kSampleSentMailCategory);

    f.Outline1.userClick(static_cast<std::size_t>(s.lastFolder));
    f.Command3d9.click();  // Select Unread
    f.command3d1.click();  // onto the transfer list
    ASSERT_EQ(f.List14.count(), static_cast<std::size_t>(s.unreadInLastFolder));
    f.Command3d11.click();  // START
    EXPECT_EQ(f.Label2.caption(), kStatusDone) << (host.messages.empty() ? "" : host.messages[0]);
    std::multiset<std::string> expected = lettersBefore;
    expected.insert(kOutBoxLetters.begin(), kOutBoxLetters.end());
    EXPECT_EQ(recipientsOfLetters(s.mailStore), expected);
    // The choices the user started on are now the user's, as if picked.
    EXPECT_EQ(settings.readSetting("Bob Hale", "outbox", ""), " 2");

    // The next run finds the carried mail in the InBox and the sent memos in SentMail: no letter.
    f.Command3d11.click();
    EXPECT_EQ(recipientsOfLetters(s.mailStore), expected);
}

TEST(FirstRun, AMemoFileWithoutTheNamedCategoriesMustBeToldWhichToUse) {
    test::TempDir work;
    const SampleInstallation s = writeSampleInstallation(work / "sample");
    MemoPadBuilder memos{std::string(kSampleBobPilotDirectory)};
    memos.addCategory("Business", "Bus").addCategory("Personal", "Pers");
    memos.addMemo("to: KlausM\r\nsubject: Hello\r\n\r\nHi", 0);
    memos.write(s.memoFile);
    fs::remove(s.settingsFile);
    const fs::path ini = work / "quillbay.ini";
    for (const std::string& set : {"pilot-dir '" + s.pilotDir.string() + "'",
                                   "aol-dir '" + s.aolDir.string() + "'", std::string("aol-user bobhale")})
        ASSERT_EQ(cli(ini, "config set " + set).status, 0);
    const std::string before = test::readFile(s.memoFile);
    const std::string storeBefore = test::readFile(s.mailStore);

    const CliRun r = cli(ini, "transfer");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the InBox and the OutBox of Pilot user \"Bob Hale\" are both \"Unfiled\"; choose "
                         "others (quillbay-cli config set inbox NAME, config set outbox NAME)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(test::readFile(s.memoFile), before);
    EXPECT_EQ(test::readFile(s.mailStore), storeBefore);
}

}  // namespace
}  // namespace qb::samples
