#pragma once
// The letters an outgoing step has written but whose memos it has not yet marked sent. A memo is
// marked only once its letter is durable; a run stopped in between (killed, the machine off)
// would leave the memos in the OutBox, to be sent a second time. Before the step writes its
// letters, it notes which memo each comes from and the index entries and offsets it takes, and
// makes the note durable; the next run, finding the note, marks sent the memos whose letters are
// linked into the Outgoing FlashMail folder and gives back the entries of the letters that never
// were, whose memos then go out as if never tried. The note goes once the memos are marked.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aolstore/format/OutgoingWriter.h"
#include "platform/BinaryFile.h"

namespace qb {

struct Hub;
class PfcStore;
struct TransferSummary;
class RunFiles;
namespace pilot {
class CategorySelection;
class PilotSide;
}  // namespace pilot

// Temp3.jnl beside the memo file.
std::filesystem::path sentJournalPath(const std::filesystem::path& memoFile);

struct SentLetter {
    std::string memoKey;  // the OutBox memo the letter was made from
    pfc::AppendedMessage where;
    bool operator==(const SentLetter&) const = default;
};

struct SentLetters {
    std::uint64_t device = 0;  // the memo file that holds the memos
    std::uint64_t inode = 0;
    std::int64_t bornNs = 0;
    std::string store;  // the mail store the letters go to
    std::vector<SentLetter> letters;
    bool operator==(const SentLetters&) const = default;
};

// The note as it reads: the letters whose lines are whole (a line cut short by a power cut was
// never followed by its letter's link). Nothing when there is none or its head does not read
// whole; problem, when given, is told why a note that is there was not taken.
std::optional<SentLetters> readSentJournal(const std::filesystem::path& path, std::string* problem = nullptr);

// The note of one outgoing step, written before its letters are.
class SentJournal {
public:
    // Adds the letters of the memos (memoKeys[i] became where[i]) to the note (made, and its name
    // made durable, on the first call), in one write, and makes it durable. Called before any
    // byte of the letters is written. Throws FileError.
    void add(const Hub& hub, const pilot::PilotSide& side, const PfcStore& pfc,
             std::span<const std::string> memoKeys, std::span<const pfc::AppendedMessage> where);
    // What the writer calls before it writes the letters of the OutBox memos with these keys, in
    // their order (see PfcStore::appendOutgoingMessages): add, when sent memos are marked;
    // nothing otherwise (their memos stay in the OutBox by design).
    std::function<void(std::span<const pfc::AppendedMessage>)> noting(const Hub& hub,
                                                                      const pilot::PilotSide& side,
                                                                      const PfcStore& pfc,
                                                                      std::vector<std::string> memoKeys);
    // The memos of the letters noted so far are marked sent: the note goes, for good. Throws
    // FileError.
    void confirmed();

private:
    std::optional<BinaryFile> file_;
    std::filesystem::path path_;
};

// Finishes what a note of an earlier run left (see above), then removes the note. Called with
// the run's files (the installation held), before the run's own steps; the memos are read from
// them, and the OutBox and SentMail are the categories the run chose. Failures (a memo file that
// cannot be read among them) go to the summary; the note then stays for the next run.
void finishEarlierSending(Hub& hub, PfcStore& pfc, const RunFiles& files,
                          const pilot::CategorySelection& categories, TransferSummary& summary);

}  // namespace qb
