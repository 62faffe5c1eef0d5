#pragma once
// One transfer run: the AOL messages of the transfer list become memos in the Pilot InBox
// category, and the memos of the OutBox category that name a recipient become messages in
// AOL's Outgoing FlashMail folder. The run works on the main window's lists and the two
// stores, and reports its progress in the status label (Label2).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aolstore/PfcStore.h"
#include "pilot/MemoCategories.h"
#include "pilot/PilotSide.h"
#include "shell/settings/Settings.h"
#include "transfer/RunFiles.h"
#include "transfer/SentLetters.h"

namespace qb {

struct Hub;
class FileError;
class RunFiles;

inline constexpr const char* kStatusReading = "Reading AOL E-mail...";
inline constexpr const char* kStatusNoIncoming = "No Incoming E-mail...";
inline constexpr const char* kStatusIncoming = "Transfering Incoming E-mail...";
inline constexpr const char* kStatusNoOutgoing = "No Outgoing E-mail...";
inline constexpr const char* kStatusOutgoing = "Transfering Outgoing E-mail...";
inline constexpr const char* kStatusDone = "Transfer accomplished !";
// The closing status of a run in which a step failed: it never ends claiming success.
inline constexpr const char* kStatusFailed = "Transfer not accomplished !";
inline constexpr const char* kNoSubject = "No subject";

enum class TransferDirection { Incoming, Outgoing };

// The steps of a run, as a failure names them. Each step takes what it reads from the run's
// files (RunFiles) and hands the next what it made as values.
enum class TransferStep {
    Start,     // before either direction: the installation, the files, the categories, an earlier run
    Incoming,  // mail into memos
    Outgoing,  // memos into letters
    Settings,  // the settings file read or saved around the run
};
// "start", "incoming", "outgoing" or "settings", as the CLI and its JSON name the step.
std::string_view stepName(TransferStep step);

// A step of a run that did not go through.
struct TransferFailure {
    TransferStep step;
    std::string file;   // the file concerned, when one is known
    std::string cause;  // what went wrong, with the system's error text
    bool told = false;  // said in a message box as it happened
};

// An OutBox memo that gave no letter: it stays in the OutBox for its writer to mend.
struct MemoLeftInOutbox {
    std::string key;     // its memo key, as the OutBox list holds it
    std::string title;   // its first line, as the Memo Pad shows it (cp1252)
    std::string reason;  // why it gave no letter
};

// What the last run did, for a caller that reports it (quillbay-cli's exit status).
struct TransferSummary {
    std::size_t messagesCarried = 0;     // messages of the transfer list now held by memos
    std::size_t memosWritten = 0;        // memos added to the memo file
    std::size_t messagesMarkedRead = 0;  // carried messages marked read afterwards
    std::size_t messagesSent = 0;        // messages written into the Outgoing FlashMail folder
    std::size_t memosMarkedSent = 0;     // OutBox memos deleted or moved once their message was written
    std::vector<MemoLeftInOutbox> memosLeftInOutbox;  // OutBox memos that gave no letter
    // Characters of carried messages that the memos' code page 1252 lacks, written in their
    // nearest form or as "?".
    std::size_t charactersReplaced = 0;
    std::vector<TransferFailure> failures;
    // Another run held the installation: nothing was done, and trying again later may work.
    bool busy = false;
    bool succeeded() const { return failures.empty(); }
};

class TransferRun {
public:
    TransferRun(Hub& hub, PfcStore& pfc) : hub_(hub), pfc_(pfc) {}

    // The whole run (START, and the scheduler). Does nothing while a run is already working.
    // unreadChoice: why the store could not be read while the lists it chose the unread
    // messages from were filled (the schedule's preparation), which fails the run.
    void runTransfer(const StoreReadFailure& unreadChoice = std::nullopt);
    // True from the start of runTransfer to its end: START and the scheduler ask before they
    // start one, and the controls the run works from refuse the user meanwhile.
    bool running() const { return running_; }

    // The incoming step: the messages with these keys (each once) rendered, split into memos
    // and merged into the memo file in the InBox category; then, with MarkOption, the messages
    // marked read. Its errors are reported by number and end the step.
    void writeIncomingMemos(RunFiles& files, const std::vector<std::string>& keys);
    // The outgoing step: every memo of the OutBox parsed and, when it names a recipient, written
    // into the Outgoing FlashMail folder; then marked as sent.
    void sendOutbox(RunFiles& files, const std::vector<pilot::OutboxMemo>& outbox);

    // Marks read the messages that an earlier run carried into the memo file but was stopped
    // before it could mark (see CarriedJournal), when the memo file is still the one that holds
    // their memos; forgets the note otherwise. Called with the installation held, before the
    // unread messages are chosen.
    void finishEarlierRun(const pilot::PilotSide& side);

    // Called where a run's preparation starts (the schedule refreshes the lists and chooses the
    // unread mail before it runs). The run's files are taken here (see RunFiles: the
    // installation held and the bytes read once, from the choice of the unread messages to the
    // end of the run that follows), and what an earlier run carried but could not mark is marked
    // (finishEarlierRun). A setting that cannot be read from then on fails the next run, which
    // then does nothing, as a setting read during the run itself does; a setting that cannot be
    // saved fails it too (the schedule saves what it chose). Throws FileError as RunFiles does
    // when another run holds the installation; nothing is prepared then.
    void preparing();

    // A run that cannot start because another run holds the installation: says so and
    // records the failure as the run's.
    void refuseBusy(const FileError& busy);
    // A run that cannot start because J-Pilot works on the memos (cause says how it was seen).
    void refuseJPilotRunning(const pilot::PilotSide& side, const std::string& cause);

    // What the last (or the current) run did and what failed in it.
    const TransferSummary& summary() const { return summary_; }

    // When set, a run that failed in ways no message box of its own said ends with one box that
    // names them, so that the person at the window learns every cause (the desktop). A caller
    // that reports the summary itself clears it (quillbay-cli).
    bool boxesUntoldFailures = true;

    // Told each status text as the run shows it.
    std::function<void(const std::string&)> onStatus;
    // Told before each message rendered (incoming) or memo read (outgoing): 1-based number,
    // and how many there are.
    std::function<void(TransferDirection, std::size_t number, std::size_t total)> onProgress;

private:
    // A run reaches the mail store only when an AOL directory is set: FileError otherwise.
    void requireAolDirectory() const;
    void showStatus(const char* text);
    // The categories the current run works with, chosen at its start (see runSelection_).
    const pilot::CategorySelection& categories() const { return *runSelection_; }
    // The category lists refilled with these names, the run's selection kept.
    void loadCategoriesKeepingSelection(const std::optional<std::vector<std::string>>& categoryNames);
    void incomingPart(RunFiles& files);
    void outgoingPart(RunFiles& files);
    // The memos read (none when they could not be) and shown: the memo index (List7), the OutBox
    // (List3, List4) of the OutBox category as it is chosen now, then the category lists.
    void showMemos(const pilot::MemoReading* memos);
    // The letter of the OutBox memo, for the step to write with the others; true when it gave
    // one, else the memo is noted as left in the OutBox.
    [[nodiscard]] bool sendMemo(const pilot::OutboxMemo& memo, std::vector<pfc::OutgoingMessage>& letters);
    // Makes the messages written durable, then marks their memos (these keys) as sent.
    void confirmSent(RunFiles& files, const std::vector<std::string>& memoKeys);
    void reportOutgoingFailure(const std::exception& error);
    // Reads the memo file for the run, or for the step; nothing (and a failure of the step
    // recorded) when it is there but cannot be read.
    std::unique_ptr<pilot::MemoReading> readMemoFileForRun(RunFiles& files, TransferStep step);
    // The parts of the incoming step (see IncomingMemos.cpp).
    struct IncomingBatch;
    void gatherIncoming(RunFiles& files, IncomingBatch& batch, const std::vector<std::string>& keys);
    void markCarriedRead(IncomingBatch& batch);
    void failIncoming(IncomingBatch& batch, const std::exception& error, const std::string& context = {});
    void recordFailure(TransferStep step, const std::exception& error, const std::string& context = {});
    // The last failure recorded was said in a message box.
    void toldLastFailure();
    // The failures no message box said, in one box (see boxesUntoldFailures).
    void tellUntoldFailures();
    // The categories the run starts with (of the memo file's names) neither make it send what it
    // files nor write what a hand-held cannot hold; false (said, and recorded as a failure of the
    // start) otherwise.
    bool categoriesFit(const RunFiles& files, const std::optional<std::vector<std::string>>& categoryNames);

    Hub& hub_;
    PfcStore& pfc_;
    bool running_ = false;
    TransferSummary summary_;
    // The settings' failed reads and writes from the preparation on (see preparing()); no watch
    // when none began.
    std::unique_ptr<Settings::Watch> preparedSettings_;
    // The files the preparation took, for the run that follows (see preparing()).
    std::unique_ptr<RunFiles> preparedFiles_;
    // The note of the letters written and not yet marked sent (see SentJournal).
    SentJournal sentJournal_;
    // The categories the current run works with, chosen at its start.
    std::optional<pilot::CategorySelection> runSelection_;
};

}  // namespace qb
