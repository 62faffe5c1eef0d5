#pragma once
// A realistic installation for the tests that try to lose mail: a mail store with many unread
// messages (some long enough to split into several memos), an OutBox full of letters, a memo
// file of several megabytes; and an audit that takes both stores apart afterwards and counts
// what was carried, what was lost and what went twice.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/Installation.h"

namespace qb::test {

struct MailInstallationShape {
    std::size_t unreadMessages = 150;
    std::size_t longEvery = 10;  // every n-th message splits into several memos
    std::size_t outboxMemos = 40;
    std::size_t fillerMemos = 900;  // 4,000 characters each: the memo file's bulk
    // The Pilot side a J-Pilot directory (user "Jo Doe"): the OutBox memos in its database but
    // the last, which was written on the desktop, in its change file.
    bool jpilot = false;
};

struct MailInstallation {
    explicit MailInstallation(MailInstallationShape shape = {});
    // Writes (or writes again) the installation in its first state.
    void layOut() const;

    std::filesystem::path memoFile() const { return inst.memoPadOf("JoDoe"); }
    std::filesystem::path store() const { return inst.aolDir() / "organize" / "jdoe"; }
    std::filesystem::path settingsFile() const { return inst.iniPath(); }
    std::filesystem::path dir() const { return inst.dir.path(); }

    Installation inst;
    MailInstallationShape shape;
};

// quillbay-cli run in this process, with its exit status and what it printed.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};
CliRun runCliHere(const std::filesystem::path& settingsFile, const std::vector<std::string>& args);

// What the two stores hold after some runs.
struct MailAudit {
    std::string damage;                         // why a file does not read whole; empty when both do
    std::map<int, std::size_t> memosOfMessage;  // incoming message number -> live InBox memos
    std::map<int, std::size_t> sentOfMemo;      // OutBox memo number -> messages written for it
    std::vector<int> outboxLeft;                // OutBox memos still live
    std::size_t unreadLeft = 0;                 // messages of the folder still unread

    // Incoming messages whose memos are missing though the message was marked read, and
    // OutBox memos deleted without a message: mail lost.
    std::vector<std::string> lost(const MailInstallation& m,
                                  const std::map<int, std::size_t>& piecesOf) const;
    // Copies beyond the first: of incoming messages, of letters sent, and both.
    std::size_t incomingDuplicates(const std::map<int, std::size_t>& piecesOf) const;
    std::size_t outgoingDuplicates() const;
    std::size_t duplicates(const std::map<int, std::size_t>& piecesOf) const {
        return incomingDuplicates(piecesOf) + outgoingDuplicates();
    }
};
MailAudit auditMail(const MailInstallation& m);

}  // namespace qb::test
