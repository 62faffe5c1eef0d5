/*
 * Builds a mail store and a Pilot side with numbered messages and letters, runs the command line
 * on them, and reads back from the files alone what became of each number. The laying out writes
 * "Message 007" and "Out 007" into subjects; the audit finds those numbers again in memos and sent
 * letters and counts them. Tests compare the counts with those of an undisturbed reference run, so
 * lost and repeated mail show up as differences. Laying out again on the same object resets the
 * files between runs.
 */
#include "MailInstallation.h"

#include <cstdio>
#include <sstream>

#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "app/cli/Command.h"
#include "pilot/JPilotSide.h"
#include "pilot/format/JPilotNextId.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "samples/JPilotChangesBuilder.h"
#include "samples/PalmDatabaseBuilder.h"
#include "support/TransferFixture.h"

namespace qb::test {

namespace {

// Three digits, zero-padded, since numberAfter reads back exactly three characters: 7 becomes
// "007". Numbers above 999 would not survive the round trip.
std::string number(std::size_t i) {
    char text[8];
    std::snprintf(text, sizeof text, "%03zu", i);
    return text;
}

// The live memos of the Pilot side: category and text.
std::vector<std::pair<unsigned, std::string>> liveMemos(const MailInstallation& m) {
    // Both Pilot sides are reduced to the same pairs, so auditMail needs no case for the format.
    // Errors thrown while reading are left to auditMail, which turns them into damage.
    std::vector<std::pair<unsigned, std::string>> memos;
    if (m.shape.jpilot) {
        for (const auto& memo : pilot::readJPilotStore(m.inst.pilotDir()).list.memos)
            memos.emplace_back(memo.category(), memo.text);
        return memos;
    }
    const std::string bytes = readFile(m.memoFile());
    const auto data = pilot::bytesOf(bytes);
    const auto layout = pilot::readMemoFileLayout(data, "JoDoe", m.memoFile().string());
    // The records are checked before their offsets and lengths are used to cut the texts out of
    // the bytes.
    pilot::requireSoundMemoRecords(data, layout, m.memoFile().string());
    for (const auto& r : pilot::readMemoRecords(data, layout.firstTextOffset()))
        if (r.live()) memos.emplace_back(r.category, bytes.substr(r.text.textStart, r.text.length));
    return memos;
}

// "Message 007" anywhere in the first line of a memo, or "Out 007" in a sent message's
// subject: the number, else -1.
int numberAfter(const std::string& text, const std::string& word) {
    const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
    const auto at = firstLine.find(word + " ");
    // The word, a blank and three digits must fit: "Message 007" has 11 characters, and 7 + 4 = 11
    // just passes. Three characters that don't start a number make stoi throw, which auditMail
    // reports as damage.
    if (at == std::string::npos || at + word.size() + 4 > firstLine.size()) return -1;
    return std::stoi(firstLine.substr(at + word.size() + 1, 3));
}

}  // namespace

MailInstallation::MailInstallation(MailInstallationShape s) : shape(s) { layOut(); }

void MailInstallation::layOut() const {
    using samples::PfcBuilder;
    PfcBuilder store;
    const auto mail = store.addFolder(PfcBuilder::kRoot, "Mail");
    for (std::size_t i = 1; i <= shape.unreadMessages; ++i) {
        std::string body = "Message body " + number(i) + ".\r\n";
        // longEvery must not be zero. With 12 messages and longEvery 5, messages 5 and 10 get the
        // long body, about 6,800 characters, so that they split into several memos.
        if (i % shape.longEvery == 0)
            for (int line = 0; line < 180; ++line)
                body += "A line of a long letter, number " + number(i) + ".\r\n";
        store.addMail(mail, "sender" + number(i) + "@aol.com", "jdoe", "Message " + number(i), body, '%');
    }
    store.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                             PfcBuilder::kIncomingEnglish);
    store.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                             PfcBuilder::kOutgoingEnglish);
    // Room for every letter twice over: a run that sends some again must not run out.
    store.addFreeEntries(4 * shape.outboxMemos + 8);

    // Mark read, delete sent mail, and the folder the daily schedule takes its unread mail from.
    const std::string options = "Mark= 1\r\nDelete Sent= 1\r\n[PFC]\r\nLast Folder= 0\r\n";
    const auto outboxMemo = [](std::size_t i) {
        return "to: rcpt" + number(i) + "@aol.com\r\nsubject: Out " + number(i) + "\r\n\r\nLetter " +
               number(i) + ".";
    };
    if (shape.jpilot) {
        // The directory goes first, so that nothing an earlier run left in it, such as a
        // half-finished change file, reaches the next one.
        std::filesystem::remove_all(inst.pilotDir());
        std::filesystem::create_directories(inst.pilotDir());
        samples::PalmDatabaseBuilder db = samples::PalmDatabaseBuilder::memoPad();
        db.setCategory(kInBox, "InBox").setCategory(kOutBox, "OutBox").setCategory(kSentMail, "SentMail");
        // Filler holds no blank, so numberAfter never finds a number in it; it only gives the
        // database bulk.
        for (std::size_t i = 0; i < shape.fillerMemos; ++i)
            db.addMemo(std::string(4000, static_cast<char>('a' + i % 26)));
        samples::JPilotChangesBuilder changes;
        for (std::size_t i = 1; i <= shape.outboxMemos; ++i) {
            // The last letter goes into the change file and the others into the database: with 4
            // letters, 1 to 3 are in MemoDB.pdb and 4 is in MemoDB.pc3. The transfer has to
            // collect from both.
            if (i < shape.outboxMemos)
                db.addMemo(outboxMemo(i), kOutBox);
            else
                changes.addNewMemo(1, outboxMemo(i), kOutBox);
        }
        db.write(inst.pilotDir() / "MemoDB.pdb");
        changes.write(inst.pilotDir() / "MemoDB.pc3");
        writeFile(inst.pilotDir() / "next_id", pilot::encodeJPilotNextId(1));
        writeFile(inst.pilotDir() / "jpilot.rc", "user Jo Doe\nchar_set 8\nmemo_version 0\n");
        inst.writeStore("jdoe", store);
        writeFile(inst.iniPath(), transferSettings(inst, options));
        return;
    }
    samples::MemoPadBuilder memos = transferMemoPad();
    for (std::size_t i = 0; i < shape.fillerMemos; ++i)
        memos.addMemo(std::string(4000, static_cast<char>('a' + i % 26)));
    for (std::size_t i = 1; i <= shape.outboxMemos; ++i) memos.addMemo(outboxMemo(i), kOutBox);
    layOutTransfer(inst, store, memos, options);
}

// Runs in this process, not in a new one, so the file operations a test counts or arms a kill for
// are those of this run. Exceptions are not caught here.
CliRun runCliHere(const std::filesystem::path& settingsFile, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    std::vector<std::string> argv{"--settings", settingsFile.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = cli::runCli(argv, out, err);
    return {status, out.str(), err.str()};
}

// Never throws for unreadable files: the error text goes into damage. Check damage first, since
// the counts may be incomplete when it is set.
MailAudit auditMail(const MailInstallation& m) {
    MailAudit a;
    try {
        for (const auto& [category, text] : liveMemos(m)) {
            if (category == kInBox) {
                if (const int n = numberAfter(text, "Message"); n > 0) ++a.memosOfMessage[n];
            } else if (category == kOutBox) {
                // An OutBox memo begins with its "to:" line, but numberAfter looks at the first
                // line only, so the text is cut to start at the subject. Without a subject, substr
                // throws and the memo file counts as damaged.
                if (const int n = numberAfter(text.substr(text.find("subject: ")), "Out"); n > 0)
                    a.outboxLeft.push_back(n);
            }
        }
    } catch (const std::exception& e) {
        a.damage = std::string("memo file: ") + e.what();
        // The store is not read after this, so its counts say nothing.
        return a;
    }
    try {
        for (const auto& sent : outgoingFolder(m.store()))
            if (const int n = numberAfter(sent.text, "Out"); n > 0) ++a.sentOfMemo[n];
        const std::string bytes = readFile(m.store());
        const pfc::PfcBytes file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const auto index = pfc::PfcIndex::scan(file);
        const auto tree = pfc::readFolderTree(file, index);
        const auto listing = pfc::listFolderItems(file, index, tree.folderTable.at(0));
        // A transfer marks messages read but leaves them in the folder, so the number listed must
        // still be the number laid out.
        if (listing.items.size() != m.shape.unreadMessages)
            a.damage = "the Mail folder lists " + std::to_string(listing.items.size());
        for (const auto& item : listing.items)
            if (pfc::isUnreadStatus(pfc::recordStatus(file, pfc::offsetOfKey(item.key)))) ++a.unreadLeft;
    } catch (const std::exception& e) {
        a.damage = std::string("mail store: ") + e.what();
    }
    return a;
}

// Meant for the state after a completed run: a message still waiting unread has no memo and is
// reported too.
std::vector<std::string> MailAudit::lost(const MailInstallation& m,
                                         const std::map<int, std::size_t>& piecesOf) const {
    std::vector<std::string> lost;
    for (const auto& [n, pieces] : piecesOf) {
        const auto found = memosOfMessage.find(n);
        const std::size_t have = found == memosOfMessage.end() ? 0 : found->second;
        // Whole copies are not a loss. For a message of 3 memos, 2 found gives remainder 2 and is
        // reported, 6 is two full copies and passes, and 0 also has remainder 0, hence the
        // separate test below. pieces is at least 1, as auditMail adds an entry only when it
        // counts a memo.
        if (have % pieces != 0)
            lost.push_back("message " + std::to_string(n) + " has " + std::to_string(have) + " memos of " +
                           std::to_string(pieces));
        else if (have == 0)
            lost.push_back("message " + std::to_string(n) + " has no memo");
    }
    for (std::size_t n = 1; n <= m.shape.outboxMemos; ++n) {
        const bool left =
            std::find(outboxLeft.begin(), outboxLeft.end(), static_cast<int>(n)) != outboxLeft.end();
        // A letter may be both left and sent; it is lost only when it is neither.
        if (!left && !sentOfMemo.count(static_cast<int>(n)))
            lost.push_back("OutBox memo " + std::to_string(n) + " is gone unsent");
    }
    return lost;
}

std::size_t MailAudit::incomingDuplicates(const std::map<int, std::size_t>& piecesOf) const {
    std::size_t extra = 0;
    for (const auto& [n, have] : memosOfMessage) {
        const auto pieces = piecesOf.find(n);
        // Counts full extra copies: 6 memos of a 3-memo message give 6 / 3 - 1 = 1. The test for
        // more than one copy's worth also keeps the unsigned subtraction from wrapping when fewer
        // were found.
        if (pieces != piecesOf.end() && have > pieces->second) extra += have / pieces->second - 1;
    }
    return extra;
}

std::size_t MailAudit::outgoingDuplicates() const {
    std::size_t extra = 0;
    // Each entry was created by counting a letter, so sent is at least 1 and the subtraction
    // cannot wrap; 3 sent adds 2.
    for (const auto& [n, sent] : sentOfMemo) extra += sent - 1;
    return extra;
}

}  // namespace qb::test
