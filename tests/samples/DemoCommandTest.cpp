// quillbay-cli demo run for real: the sample laid out, one transfer in both directions, and
// the files checked afterwards with the format layer.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "aolstore/format/ContentWalk.h"
#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Json.h"
#include "app/cli/MailHeader.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "platform/Cp1252.h"
#include "samples/LargeInstallation.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/MboxReadBack.h"
#include "support/Sanitized.h"
#include "support/ShellRun.h"
#include "support/TempDir.h"

namespace qb::samples {
namespace {

namespace fs = std::filesystem;

using test::CliRun;
using test::runShell;

CliRun runCli(const fs::path& cwd, const std::string& args) {
    return runShell(cwd, "'" QB_CLI_PATH "' " + args);
}

// The live memos of the memo file by category, their texts in file order.
std::map<unsigned, std::vector<std::string>> memosByCategory(const fs::path& memoFile, std::string_view dir) {
    const std::string bytes = test::readFile(memoFile);
    const auto data = pilot::bytesOf(bytes);
    std::map<unsigned, std::vector<std::string>> memos;
    for (const auto& r : pilot::readMemoRecords(data, pilot::readMemoFileLayout(data, dir).firstTextOffset()))
        if (r.live()) memos[r.category].push_back(bytes.substr(r.text.textStart, r.text.length));
    return memos;
}

// An address list as a mail reader prints it decoded: "Name <address>" or the address, joined
// by ", "; a name with specials quoted.
std::string readerAddresses(std::string_view stored) {
    std::string text;
    for (const cli::MailAddress& a : cli::parseAddressList(stored)) {
        if (!text.empty()) text += ", ";
        if (a.name.empty()) {
            text += a.address;
            continue;
        }
        if (a.name.find_first_of("()<>@,:;.\"[]") == std::string::npos) {
            text += a.name;
        } else {
            text += '"';
            for (const char c : a.name)
                text += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
            text += '"';
        }
        text += " <" + a.address + ">";
    }
    return text;
}

// What an export of every top folder with its subfolders must read back as: each mail item
// of the store in outline order, its header fields decoded, its text below the header lines.
cli::Json expectedExport(const std::string& store) {
    const pfc::PfcBytes bytes(std::span(reinterpret_cast<const std::uint8_t*>(store.data()), store.size()));
    const auto index = pfc::PfcIndex::scan(bytes);
    const auto tree = pfc::readFolderTree(bytes, index);
    const auto shown = [](std::string_view field) {
        std::string text = cp1252ToUtf8(field);
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        return text;
    };
    cli::Json messages = cli::Json::array();
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        for (const auto& item : pfc::listFolderItems(bytes, index, tree.folderTable[i]).items) {
            const auto content = index.recordOffset(pfc::contentReference(bytes, pfc::offsetOfKey(item.key)));
            const auto fields = pfc::walkContentRecord(bytes, *content);
            cli::Json headers = cli::Json::object();
            std::vector<std::string> absent;
            const bool news = fields.from.find("AOLNewsProfiles") != std::string_view::npos;
            const std::pair<const char*, std::string_view> named[] = {{"From", fields.from},
                                                                      {news ? "Newsgroups" : "To", fields.to},
                                                                      {"Cc", fields.cc},
                                                                      {"Subject", fields.subject}};
            for (const auto& [name, value] : named) {
                const bool addresses =
                    name != std::string_view("Subject") && name != std::string_view("Newsgroups");
                const std::string text = addresses ? readerAddresses(value) : shown(value);
                if (text.empty())
                    absent.push_back(name);
                else
                    headers.set(name, text);
            }
            const pfc::RenderedMessage rendered = pfc::renderMessage(bytes, index, item.key);
            std::string body = rendered.text.substr(rendered.bodyStart);
            // Every line of an mbox ends with a line break, the last one too.
            body = std::regex_replace(body, std::regex("\r\n"), "\n");
            if (!body.ends_with('\n')) body += '\n';
            messages.push(test::expectedMessage(std::move(headers), absent, std::move(body)));
        }
    }
    return messages;
}

// Every top folder exported with its subfolders, one file each, in outline order.
std::vector<fs::path> exportEveryFolder(const fs::path& settings, const std::string& store,
                                        const fs::path& into) {
    const pfc::PfcBytes bytes(std::span(reinterpret_cast<const std::uint8_t*>(store.data()), store.size()));
    const auto tree = pfc::readFolderTree(bytes, pfc::PfcIndex::scan(bytes));
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        if (tree.entries[i].level != 1) continue;
        files.push_back(into / ("folder" + std::to_string(i) + ".mbox"));
        const CliRun run = runCli(into, "--settings '" + settings.string() + "' export " + std::to_string(i) +
                                            " --subfolders --output '" + files.back().string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
    }
    return files;
}

class DemoCommand : public ::testing::Test {
protected:
    test::TempDir work;
    fs::path demo = work / "demo";
    fs::path bobMemo = demo / "pilot" / "HaleB" / "memopad" / "memopad.dat";
    fs::path bobStore = demo / "aol" / "organize" / "bobhale";
};

TEST_F(DemoCommand, CarriesUnreadMailToTheInBoxAndOutBoxLettersToTheOutgoingFolder) {
    const CliRun run = runCli(work.path(), "demo demo");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Transfer between bobhale and the Pilot user Bob Hale: Transfer accomplished !"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("5 unread messages of \"Incoming FlashMail\" became 6 memos in category InBox of Bob "
                     "Hale."),
        std::string::npos)
        << run.out;
    // The OutBox also holds a letter deleted and archived on the hand-held (status 0x84): it is
    // no memo any more, and is neither counted nor sent.
    EXPECT_NE(run.out.find("3 of 4 OutBox memos became messages in the Outgoing FlashMail folder; 1 gave no "
                           "letter and stays in the OutBox:\n    02-"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find(" \"subject: Notes for the club talk\": no recipient line (\"to:\", \"an:\" or \"a:\") "
                     "among its first six lines.\n"),
        std::string::npos)
        << run.out;
    // Then the second installation: Anne's two unread letters into J-Pilot's InBox, its three
    // OutBox letters out (read back in the J-Pilot transfer's own tests).
    EXPECT_NE(run.out.find("\n\nTransfer between anneleroux and the J-Pilot user Jenny Hale: Transfer "
                           "accomplished !\n  Incoming: 2 unread messages of \"Courrier retiré\" became 2 "
                           "memos in category InBox of Jenny Hale.\n  Outgoing: 3 of 3 OutBox memos became "
                           "messages in the Courrier à envoyer folder.\n"),
              std::string::npos)
        << run.out;
    // The hints name the program that ran, so that they work without it on the PATH.
    const std::string program = fs::canonical(QB_CLI_PATH).string();
    const std::string hints = "\nLook at the result:\n";
    ASSERT_NE(run.out.find(hints), std::string::npos) << run.out;
    std::istringstream lines(run.out.substr(run.out.find(hints) + hints.size()));
    // Three for each installation: the Pilot Desktop's first, then J-Pilot's.
    int hintCount = 0;
    for (std::string line; std::getline(lines, line); ++hintCount) {
        SCOPED_TRACE(line);
        const char* settings = hintCount < 3 ? "quillbay.ini" : "quillbay-jpilot.ini";
        ASSERT_EQ(line.rfind("  " + program + " --settings " + (demo / settings).string() + " ", 0), 0u);
        const CliRun hint = runShell(work.path(), "PATH=/nonexistent " + line.substr(2));
        EXPECT_EQ(hint.status, 0) << hint.err;
        EXPECT_NE(hint.out, "");
    }
    EXPECT_EQ(hintCount, 6);

    // Memo side: six new InBox memos, the long letter in two numbered parts with its title
    // repeated, the later client's HTML letter as text; every OutBox memo that went out moved to
    // SentMail (Move Sent is on), the one without a recipient left in the OutBox.
    auto memos = memosByCategory(bobMemo, kSampleBobPilotDirectory);
    const auto& inbox = memos[kSampleInBoxCategory];
    ASSERT_EQ(inbox.size(), 7u);
    EXPECT_EQ(inbox[1].rfind("Dinner on Saturday\r\nFrom: AnneLeroux\r\nTo: BobHale\r\n\r\nDear Bob,\r\n", 0),
              0u);
    EXPECT_EQ(inbox[3].rfind("[1/2] Minutes of the March meeting\r\nFrom: GardenClubSec\r\n", 0), 0u);
    EXPECT_EQ(inbox[4].rfind("[2/2] Minutes of the March meeting\r\n", 0), 0u);
    EXPECT_EQ(inbox[6].rfind(
                  "Spring show entry forms\r\nFrom: MargaretOsei\r\nTo: BobHale\r\n\r\nDear Bob,\r\n\r\n", 0),
              0u);
    ASSERT_EQ(memos[kSampleOutBoxCategory].size(), 1u);
    EXPECT_EQ(memos[kSampleOutBoxCategory][0].rfind("subject: Notes for the club talk\r\n", 0), 0u);
    EXPECT_EQ(memos[kSampleSentMailCategory].size(), 4u);
    EXPECT_FALSE(fs::exists(bobMemo.parent_path() / "memopad.MMT"));
    EXPECT_FALSE(fs::exists(bobMemo.parent_path() / "Temp2.tmp"));

    // Mail side: three unsent messages with the signature, the carried mail marked read.
    const std::string store = test::readFile(bobStore);
    const pfc::PfcBytes file(std::span(reinterpret_cast<const std::uint8_t*>(store.data()), store.size()));
    const auto index = pfc::PfcIndex::scan(file);
    const auto outgoing = pfc::collectFlashMailFolder(file, index, pfc::FlashMailFolder::Outgoing);
    ASSERT_EQ(outgoing.unread.size(), 3u);
    const auto letter = pfc::renderMessage(file, index, outgoing.unread[1].key);
    EXPECT_EQ(letter.text.rfind("Les rosiers\r\nTo: MarieD\r\n\r\nBonjour Marie,\r\n", 0), 0u) << letter.text;
    EXPECT_NE(letter.text.find("-- \r\nBob Hale, Millbrook"), std::string::npos);
    const auto tree = pfc::readFolderTree(file, index);
    for (const auto& item : pfc::listFolderItems(file, index, tree.folderTable[3]).items)
        EXPECT_TRUE(pfc::isReadStatus(file.u8(pfc::offsetOfKey(item.key) + pfc::kStatusOffset, "status")))
            << item.line;
}

TEST_F(DemoCommand, EveryFolderExportsToMboxThatReadsBackWhole) {
    ASSERT_EQ(runCli(work.path(), "demo demo").status, 0);
    for (const auto& store : {bobStore, demo / "aol" / "organize" / "anneleroux"}) {
        SCOPED_TRACE(store.filename().string());
        ASSERT_TRUE(
            Settings(demo / "quillbay.ini").writeSetting("Files", "User Name", store.filename().string()));
        const std::string bytes = test::readFile(store);
        const cli::Json expected = expectedExport(bytes);
        EXPECT_EQ(
            test::readBackProblems(expected, exportEveryFolder(demo / "quillbay.ini", bytes, work.path())),
            "");
        EXPECT_EQ(test::readFile(store), bytes);
    }
}

// The large store of the benchmarks, all 40,000 items, in and out of Python's mailbox; under the
// sanitizers the store at a tenth of the size (Python's reading, not ours, is most of the time).
TEST(ExportOfTheLargeStore, ReadsBackWithEveryMessageHeaderAndBody) {
    const test::TempDir work;
    const LargeInstallation large =
        writeLargeInstallation(work.path(), test::kSanitized ? LargeSize::Tenth : LargeSize::Full);
    const std::string bytes = test::readFile(large.mailStore);
    const cli::Json expected = expectedExport(bytes);
    EXPECT_EQ(test::readBackProblems(expected, exportEveryFolder(large.settingsFile, bytes, work.path())),
              "");
}

TEST_F(DemoCommand, LaysTheSampleOutAfreshInADirectoryItMade) {
    ASSERT_EQ(runCli(work.path(), "demo demo").status, 0);
    const std::string first = test::readFile(bobMemo);
    const CliRun again = runCli(work.path(), "demo demo");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(test::readFile(bobMemo), first);
}

TEST_F(DemoCommand, RefusesADirectoryItDidNotMake) {
    fs::create_directories(demo);
    test::writeFile(demo / "quillbay.ini", "[Files]\r\nAOL=/home/me/aol/\r\n");
    const CliRun run = runCli(work.path(), "demo demo");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("was not made by quillbay-cli demo"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(demo / "quillbay.ini"), "[Files]\r\nAOL=/home/me/aol/\r\n");
    EXPECT_FALSE(fs::exists(demo / "aol"));
    test::writeFile(work / "plain-file", "x");
    EXPECT_EQ(runCli(work.path(), "demo plain-file").status, 1);
    // A directory that cannot be made is the file system's failure, told as one, not as ours.
    const CliRun below = runCli(work.path(), "demo plain-file/inside");
    EXPECT_EQ(below.status, 1);
    EXPECT_NE(below.err.find("plain-file/inside"), std::string::npos) << below.err;
    EXPECT_EQ(below.err.find("internal error"), std::string::npos) << below.err;
    EXPECT_EQ(runCli(work.path(), "demo a b").status, 2);
}

TEST_F(DemoCommand, UsesQuillbayDemoInTheCurrentDirectoryByDefault) {
    const CliRun run = runCli(work.path(), "demo");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(work / "quillbay-demo" / "quillbay.ini"));
    EXPECT_TRUE(fs::exists(work / "quillbay-demo" / ".quillbay-demo"));
}

}  // namespace
}  // namespace qb::samples
