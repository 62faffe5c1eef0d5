// Every quillbay-cli command that reads or writes files, with each of its file operations failed
// in turn: a command that met a failure that mattered says so (exit status 1, the file named),
// one that passed over a failure prints and leaves what it does without it, and whatever it
// met, the files stay whole and no mail is lost.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "MailInstallation.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Command.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "platform/FaultInjection.h"
#include "support/TransferFixture.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

const char* const kLetters[] = {"To: ann@aol.com\r\nSubject: Hello\r\n\r\nHi Ann",
                                "To: bob@aol.com\r\nSubject: Figures\r\n\r\nSee you"};

// Two unread messages (Lunch, Budget) and a read one in Mail, two letters in the OutBox: every
// step of a transfer has something to do.
struct SmallInstallation {
    Installation inst;
    TransferStore store = transferStore();

    SmallInstallation() { layOut(); }
    void layOut() {
        // Nothing of an earlier run stays (a scratch file, a note of messages to mark read).
        fs::remove_all(inst.pilotDir());
        fs::remove_all(inst.aolDir());
        auto memos = transferMemoPad();
        memos.addMemo("An old memo", kInBox);
        for (const char* letter : kLetters) memos.addMemo(letter, kOutBox);
        layOutTransfer(inst, store.builder, memos,
                       "Mark= 1\r\nDelete Sent= 1\r\n[PFC]\r\nLast Folder= 0\r\n");
        fs::remove_all(inst.dir / "out");
        fs::create_directories(inst.dir / "out");
    }
    fs::path pfcFile() const { return inst.aolDir() / "organize" / "jdoe"; }
    fs::path memoFile() const { return inst.memoPadOf("JoDoe"); }
    std::string key(samples::PfcRef ref) const { return std::to_string(store.builder.keyOf(ref)); }
};

// Why the two stores do not read whole, or lost mail: an unread message that is neither still
// unread nor a memo in the InBox, an OutBox letter that is neither still there nor a message in
// Outgoing. Empty when all is well.
// A command that marks messages read on purpose (show --mark) names them in marked.
std::string damageOrLoss(const SmallInstallation& s, const std::vector<samples::PfcRef>& marked = {}) {
    std::vector<MemoRecord> memos;
    try {
        const std::string bytes = readFile(s.memoFile());
        const auto data = pilot::bytesOf(bytes);
        pilot::requireSoundMemoRecords(data, pilot::readMemoFileLayout(data, "JoDoe", s.memoFile().string()),
                                       s.memoFile().string());
        memos = readMemos(s.memoFile(), "JoDoe");
    } catch (const std::exception& e) {
        return std::string("memo file: ") + e.what();
    }
    std::vector<StoredMessage> sent;
    try {
        const std::string bytes = readFile(s.pfcFile());
        const pfc::PfcBytes file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const auto index = pfc::PfcIndex::scan(file);
        const auto tree = pfc::readFolderTree(file, index);
        if (pfc::listFolderItems(file, index, tree.folderTable.at(0)).items.size() != 3)
            return "the Mail folder no longer lists its three messages";
        sent = outgoingFolder(s.pfcFile());
    } catch (const std::exception& e) {
        return std::string("mail store: ") + e.what();
    }
    const auto live = [&](std::uint8_t category, const std::string& start) {
        return std::any_of(memos.begin(), memos.end(), [&](const MemoRecord& m) {
            return (m.status & 1) && m.category == category && m.text.starts_with(start);
        });
    };
    std::string problems;
    for (const auto& [ref, subject] : {std::pair{s.store.lunch, "Lunch"}, {s.store.budget, "Budget"}})
        if (std::find(marked.begin(), marked.end(), ref) == marked.end() &&
            !pfc::isUnreadStatus(statusOf(s.pfcFile(), s.store.builder.keyOf(ref))) &&
            !live(kInBox, std::string(subject) + "\r\n"))
            problems += std::string(subject) + " was marked read without its memo; ";
    for (const char* letter : kLetters) {
        const std::string subject = std::string(letter).substr(std::string(letter).find("Subject: ") + 9);
        const std::string title = subject.substr(0, subject.find('\r'));
        const bool wasSent = std::any_of(sent.begin(), sent.end(), [&](const StoredMessage& m) {
            return m.text.starts_with(title + "\r\n");
        });
        if (!wasSent && !live(kOutBox, letter)) problems += "the letter " + title + " is gone unsent; ";
    }
    return problems;
}

// The file an error should name: a temporary written beside a file ("memopad.dat.0123456789ab~")
// stands for that file.
std::string fileNamed(const std::string& path) {
    return std::regex_replace(fs::path(path).filename().string(), std::regex(R"(\.[0-9a-f]{12}~$)"), "");
}

// What a command leaves in the installation, as the user would find it: every memo, every
// message in Outgoing, the status of the Mail folder's messages, the settings file and the
// exported file. A command that passed over a failed operation must leave exactly what it
// leaves without the failure (a later read made good what an earlier one could not read).
std::string resultOf(const SmallInstallation& s, const fs::path& exported) {
    std::ostringstream text;
    try {
        for (const MemoRecord& m : readMemos(s.memoFile(), "JoDoe"))
            text << "memo " << int(m.status) << " " << int(m.category) << " " << m.text << "\n";
        for (const StoredMessage& m : outgoingFolder(s.pfcFile())) text << "sent " << m.text << "\n";
        for (const samples::PfcRef ref : {s.store.lunch, s.store.budget, s.store.minutes})
            text << "status " << int(statusOf(s.pfcFile(), s.store.builder.keyOf(ref))) << "\n";
    } catch (const std::exception& e) {
        text << "unreadable: " << e.what() << "\n";
    }
    // The HotSync notes are the memo conduit's state as last seen, taken afresh at every start
    // and refresh; one that could not read users.dat leaves the older note.
    text << std::regex_replace(readFile(s.inst.iniPath()), std::regex("HotSync=[^\r]*\r\n"), "")
         << (fs::exists(exported) ? readFile(exported) : "no export") << "\n";
    return text.str();
}

struct Operation {
    std::string what;
    std::string path;
};

struct Outcome {
    CliRun run;
    std::vector<Operation> operations;  // every file operation the command reached, in order
};

// The command run with the operation at failAt failed (none when failAt is -1).
Outcome runFailing(const SmallInstallation& s, const std::vector<std::string>& args, long failAt,
                   faults::Reach reach) {
    Outcome o;
    faults::armAt(failAt, reach);
    faults::observe([&](const char* what, const std::string& path) { o.operations.push_back({what, path}); });
    o.run = runCliHere(s.inst.iniPath(), args);
    faults::disarm();
    return o;
}

struct Case {
    std::vector<std::string> args;
    // The writes, or the reads as well. The demo reads only the files it has just written.
    faults::Reach reach = faults::Reach::WritesAndReads;
    std::vector<samples::PfcRef> marked = {};  // messages the command marks read on purpose
};

TEST(FailedOperations, EveryCommandOwnsUpToEveryFailedFileOperation) {
    SmallInstallation s;
    const fs::path exported = s.inst.dir / "out" / "mail.mbox";
    const std::string demoDir = (s.inst.dir / "out" / "demo").string();
    // The first OutBox memo, as memos lists it: "KEY<tab>title".
    const std::string listed = runCliHere(s.inst.iniPath(), {"memos", "OutBox"}).out;
    const std::string memoKey = listed.substr(0, listed.find('\t'));
    const Case cases[] = {
        {{"transfer"}},
        {{"transfer", "--keys", s.key(s.store.budget)}},
        {{"show", "--mark", s.key(s.store.lunch)}, faults::Reach::WritesAndReads, {s.store.lunch}},
        {{"config", "set", "signature", "Jo"}},
        {{"export", "--output", exported.string()}},
        {{"demo", demoDir}, faults::Reach::Writes},
        {{"folders"}},
        {{"messages", "0"}},
        {{"show", s.key(s.store.budget)}},
        {{"export", "0"}},
        {{"users"}},
        {{"categories"}},
        {{"memos", "OutBox"}},
        {{"memo", memoKey}},
        {{"config", "show"}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        s.layOut();
        const Outcome clean = runFailing(s, c.args, -1, c.reach);
        ASSERT_EQ(clean.run.status, 0) << clean.run.err;
        ASSERT_FALSE(clean.operations.empty());
        const std::string cleanResult = resultOf(s, exported);
        // A failure may lead the command down a longer path than the clean run's: k goes on
        // until the command no longer reaches it.
        for (long k = 0;; ++k) {
            s.layOut();
            const Outcome failed = runFailing(s, c.args, k, c.reach);
            if (static_cast<long>(failed.operations.size()) <= k) break;  // the command no longer reaches k
            const Operation& op = failed.operations[static_cast<std::size_t>(k)];
            SCOPED_TRACE("operation " + std::to_string(k) + ": " + op.what + " " + op.path);
            if (failed.run.status == 0) {
                // Passed over: by design only, printing and leaving what it does without it.
                EXPECT_EQ(failed.run.out, clean.run.out);
                EXPECT_EQ(resultOf(s, exported), cleanResult)
                    << "succeeded after a failed " << op.what << "\n"
                    << failed.run.out << failed.run.err;
            } else {
                EXPECT_EQ(failed.run.status, 1) << failed.run.err;
                EXPECT_NE(failed.run.err.find(fileNamed(op.path)), std::string::npos) << failed.run.err;
            }
            EXPECT_EQ(damageOrLoss(s, c.marked), "");
            if (c.args[0] == "export" && failed.run.status != 0) {
                EXPECT_FALSE(fs::exists(exported)) << "a failed export left a file";
            }
        }
    }
}

// A settings file that is there but cannot be read would leave every setting at its default:
// the directories unset, Mark and Delete Sent off. No command goes on with that.
TEST(FailedOperations, NoCommandGoesOnWithoutItsSettings) {
    SmallInstallation s;
    const std::vector<std::vector<std::string>> commands = {
        {"transfer"},
        {"show", "--mark", s.key(s.store.lunch)},
        {"config", "set", "signature", "Jo"},
        {"config", "show"},
        {"export", "--output", (s.inst.dir / "out" / "mail.mbox").string()},
        {"folders"},
        {"messages", "0"},
        {"show", s.key(s.store.budget)},
        {"users"},
        {"categories"},
        {"memos", "OutBox"},
        {"config", "set", "inbox", "1"},
        {"config", "get", "inbox"},
    };
    // The file fails every read, or it is the same settings saved as UTF-16 (Notepad's "Unicode"),
    // which no command takes for a file of defaults.
    for (const bool utf16 : {false, true}) {
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : "") + (utf16 ? " (UTF-16)" : ""));
            s.layOut();
            std::string settingsBefore = readFile(s.inst.iniPath());
            if (utf16) {
                std::string text = "\xFF\xFE";
                for (const char c : settingsBefore) text += {c, '\0'};
                settingsBefore = text;
                writeFile(s.inst.iniPath(), settingsBefore);
            } else {
                faults::armForPath(s.inst.iniPath().filename().string(), faults::Reach::WritesAndReads);
            }
            const CliRun run = runCliHere(s.inst.iniPath(), args);
            faults::disarm();
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            EXPECT_NE(run.err.find(s.inst.iniPath().string()), std::string::npos) << run.err;
            if (utf16) {
                EXPECT_NE(run.err.find(": it is UTF-16 text; save it as ANSI or UTF-8"), std::string::npos);
            }
            EXPECT_EQ(damageOrLoss(s, {}), "");
            EXPECT_EQ(readFile(s.inst.iniPath()), settingsBefore);
        }
    }
}

// Standard output on a full disk: every byte refused.
class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(FailedOperations, OutputThatCannotBeWrittenIsAFailure) {
    SmallInstallation s;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"export"},
                                                 {"folders"},
                                                 {"show", s.key(s.store.lunch)},
                                                 {"memos", "--json"}}) {
        SCOPED_TRACE(args[0]);
        FullDisk disk;
        std::ostream out(&disk);
        std::ostringstream err;
        std::vector<std::string> argv{"--settings", s.inst.iniPath().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(cli::runCli(argv, out, err), 1);
        EXPECT_NE(err.str().find("cannot write the standard output"), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace qb::test
