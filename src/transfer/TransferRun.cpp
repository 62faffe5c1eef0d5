#include "transfer/TransferRun.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/PfcError.h"
#include "pilot/MemoCategories.h"
#include "pilot/MemoIndex.h"
#include "pilot/PilotFiles.h"
#include "platform/FileSystem.h"
#include "transfer/CarriedJournal.h"
#include "transfer/InstallationLock.h"
#include "transfer/MemoFileCheck.h"
#include "transfer/OutboxMemoParser.h"
#include "transfer/TransferErrors.h"
#include "transfer/TransferLock.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// Sets a flag for a scope, and puts the old value back however the scope is left.
class ScopedFlag {
public:
    ScopedFlag(bool& flag, bool value) : flag_(flag), old_(std::exchange(flag, value)) {}
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Messages written to the mail store are made durable, and their memos marked as sent, after
// this many: a run killed in between sends at most this many memos again.
constexpr std::size_t kSentBatch = 8;

}  // namespace

void TransferRun::recordFailure(const char* step, const std::exception& error, const std::string& context) {
    const auto* file = dynamic_cast<const FileError*>(&error);
    summary_.failures.push_back({step, file ? file->path() : std::string(),
                                 context.empty() ? error.what() : context + ": " + error.what()});
}

void TransferRun::requireAolDirectory() const {
    // Without one the store's path would lead into the current directory.
    if (hub_.state.AolDir.empty())
        throw FileError(FileErrorKind::NotFound, {}, std::nullopt, "no AOL directory is set");
}

void TransferRun::showStatus(const char* text) {
    hub_.form1.Label2.setCaption(text);
    if (onStatus) onStatus(text);
}

void TransferRun::loadCategoriesKeepingSelection() {
    const pilot::CategorySelection kept(hub_);
    pilot::loadCategories(hub_);
    kept.restore(hub_);
}

void TransferRun::finishEarlierRun() {
    const auto memoFile = pilot::currentMemoFilePath(hub_);
    if (!memoFile) return;
    const auto journal = carriedJournalPath(*memoFile);
    if (const auto carried = readCarriedJournal(journal)) {
        // Only the store the note names, and only while the memo file is the one it names.
        if (holdsCarried(*memoFile, *carried) && !hub_.state.AolDir.empty() &&
            carried->store == pfc_.pfcPath().string()) {
            try {
                summary_.messagesMarkedRead += pfc_.markRead(carried->keys);
            } catch (const FileError& e) {
                // The note stays for the next run to try again.
                recordFailure("start", e, "the messages an earlier run carried could not be marked read");
                return;
            }
        }
    }
    // No note, one that was never finished (the memo file was not replaced), or done with. What
    // is no note of ours (a directory, a link) stays, for the incoming step to refuse.
    try {
        clearFixedName(journal);
    } catch (const FileError&) {
    }
}

void TransferRun::refuseBusy(const FileError& busy) {
    if (!running_) summary_ = {};
    recordFailure("start", busy);
    hub_.host.explain(busy.what());
    hub_.host.messageBox(
        "Another Quillbay transfer is working on this installation. Nothing was done; try again when it has "
        "finished.");
}

void TransferRun::runTransfer() {
    if (running_) return;
    ScopedFlag running(running_, true);
    TransferLock lock(hub_);
    Form1& f = hub_.form1;
    Host& host = hub_.host;
    summary_ = {};
    const std::size_t settingsFailures = hub_.settings.failedWrites();
    const std::size_t settingsReadFailures = hub_.settings.failedReads();

    f.List9.clear();
    host.doEvents();
    host.setMousePointer(MousePointer::Hourglass);
    // The whole run owns the installation; a second run of ours waits for its turn.
    std::optional<InstallationLock> installation;
    try {
        installation.emplace(InstallationLock::acquire(hub_, pfc_));
    } catch (const FileError& e) {
        recordFailure("start", e);
        host.explain(e.what());
        host.messageBox(
            "Another Quillbay transfer is working on this installation. Nothing was done; try again "
            "when it has finished.");
        host.setMousePointer(MousePointer::Default);
        return;
    }
    // Holding the installation, the run uses again the bytes of the store and the memo file
    // that its own writes left, for as long as each file keeps their identity.
    std::optional<KeptFile::Visit> storeVisit, memoVisit;
    storeVisit.emplace(pfc_.keptFile());
    memoVisit.emplace(hub_.memoFile);
    finishEarlierRun();
    pilot::readMemoIndex(hub_);
    pilot::buildOutboxList(hub_);
    loadCategoriesKeepingSelection();
    f.Timer1.setEnabled(false);

    // Send Only and Receive Only count only when their box is checked.
    if (f.Check3d2.value() != 1) incomingPart();
    if (f.Check3d3.value() != 1) outgoingPart();
    storeVisit.reset();
    memoVisit.reset();
    installation.reset();

    if (hub_.settings.failedWrites() != settingsFailures)
        summary_.failures.push_back(
            {"settings", hub_.settings.file().string(),
             "the settings file could not be saved: " + hub_.settings.lastWriteFailure()});
    // A setting that could not be read was taken as its default: the run did not do what the
    // file asks for (mark read, delete sent mail ...).
    if (hub_.settings.failedReads() != settingsReadFailures)
        summary_.failures.push_back(
            {"settings", hub_.settings.file().string(), hub_.settings.lastReadFailure()});
    showStatus(summary_.succeeded() ? kStatusDone : kStatusFailed);
    host.doEvents();
    f.Timer1.setEnabled(true);
    // The label timer is one shot: started afresh, it puts the schedule text back.
    f.Timer2.setEnabled(false);
    f.Timer2.setEnabled(true);
    host.setMousePointer(MousePointer::Default);
}

void TransferRun::incomingPart() {
    Form1& f = hub_.form1;
    showStatus(kStatusReading);
    hub_.host.doEvents();
    for (const auto& key : f.List14.items()) f.List9.addItem(key);
    showStatus(f.List9.empty() ? kStatusNoIncoming : kStatusIncoming);
    hub_.host.doEvents();
    if (hub_.state.PurgeInboxOption != 0) {
        try {
            pilot::purgeCategory(hub_);
        } catch (const FileError& e) {
            // The merge below meets the same file and reports it by number.
            recordFailure("incoming", e, "the InBox category could not be purged");
        }
    }
    writeIncomingMemos();
    hub_.host.doEvents();
    loadCategoriesKeepingSelection();
}

void TransferRun::outgoingPart() {
    Form1& f = hub_.form1;
    f.List9.clear();
    f.List2.clear();
    f.List1.clear();
    hub_.host.doEvents();
    hub_.host.setMousePointer(MousePointer::Hourglass);
    // The incoming part has moved every record: the keys are read afresh.
    pilot::readMemoIndex(hub_);
    pilot::buildOutboxList(hub_);
    loadCategoriesKeepingSelection();
    if (f.List4.empty()) {
        // An OutBox that cannot be read is not an empty one (said once: the incoming part may
        // have met the same file).
        try {
            checkMemoFileReadable(hub_);
        } catch (const FileError& e) {
            if (summary_.succeeded())
                reportOutgoingFailure(e);
            else
                recordFailure("outgoing", e);
        }
        showStatus(kStatusNoOutgoing);
        return;
    }
    showStatus(kStatusOutgoing);
    hub_.host.doEvents();
    ScopedFlag sending(hub_.SendingOutgoing, true);
    sendOutbox();
}

void TransferRun::sendOutbox() {
    Form1& f = hub_.form1;
    // The run reads each memo itself; the title list's click must not read it a second time.
    auto click = std::exchange(f.List4.onClick, nullptr);
    const bool marking = hub_.state.DeleteSentOption != 0 || hub_.state.MoveSentOption != 0;
    // OutBox entries whose memo has gone out (or named no recipient) and waits to be marked.
    std::vector<std::size_t> done;
    try {
        requireAolDirectory();
        // A memo is marked as sent only after its message is written: a memo file that cannot
        // be marked would have the same memos sent again on every run, so then none is sent.
        if (marking) checkMemoFileWritable(hub_);
        // Moving sent memos needs the category to move them to: without one they would stay in
        // the OutBox and go out again on every run.
        if (hub_.state.MoveSentOption != 0 && hub_.state.DeleteSentOption == 0 && f.Combo4.listIndex() < 0)
            throw FileError(
                FileErrorKind::Io, pilot::currentMemoFilePath(hub_).value_or("").string(), std::nullopt,
                "Move sent mail is on but no SentMail category is chosen; nothing was sent, so that "
                "no letter goes twice");
        pfc_.loadIndex();
        const std::size_t total = f.List4.count();
        for (std::size_t i = 0; i < total; ++i) {
            if (onProgress) onProgress(TransferDirection::Outgoing, i + 1, total);
            if (sendMemo(i)) ++summary_.messagesSent;
            done.push_back(i);
            if (done.size() >= kSentBatch) confirmSent(done);
        }
        confirmSent(done);
    } catch (const FileError& e) {
        // The memo that failed, and those after it, stay in the OutBox for the next run; those
        // whose messages were written are marked all the same, so that they do not go twice.
        for (TextBox* t : {&f.Text2, &f.Text3, &f.Text4, &f.Text6}) t->setText({});
        reportOutgoingFailure(e);
        if (!done.empty()) {
            try {
                confirmSent(done);
            } catch (const FileError& again) {
                recordFailure("outgoing", again, "memos already sent could not be marked as sent");
            }
        }
    }
    f.List4.onClick = std::move(click);
    try {
        pfc_.loadIndex();
    } catch (const FileError&) {
        // Reported above when it matters; the next scan will tell.
    }
}

bool TransferRun::sendMemo(std::size_t index) {
    Form1& f = hub_.form1;
    pfc_.collectFlashMailFolder(pfc::FlashMailFolder::Outgoing);
    f.List4.setListIndex(static_cast<int>(index));
    // The memo is fetched first and marked deleted or moved only once its message is written
    // (confirmSent), so a message that cannot be written does not cost the user the memo.
    pilot::fetchOutboxMemo(hub_);
    const OutgoingFields fields = parseOutboxMemo(f.Text7.text(), hub_.state.SignatureText);
    bool written = false;
    if (!fields.To.empty()) {
        f.Text2.setText(fields.To);
        f.Text3.setText(fields.Cc);
        f.Text4.setText(fields.Subject.empty() ? kNoSubject : fields.Subject);
        f.Text6.setText(fields.Body);
        pfc_.appendOutgoingMessage();
        written = true;
    }
    for (TextBox* t : {&f.Text2, &f.Text3, &f.Text4, &f.Text6}) t->setText({});
    return written;
}

void TransferRun::confirmSent(std::vector<std::size_t>& entries) {
    if (entries.empty()) return;
    // The messages reach the disk before the memos that became them are marked: a memo is
    // never marked sent for a message a crash could still take away. A memo without a
    // recipient is marked all the same.
    pfc_.flushStore();
    if (hub_.state.DeleteSentOption != 0 || hub_.state.MoveSentOption != 0)
        summary_.memosMarkedSent += pilot::markOutboxMemosSent(hub_, entries);
    entries.clear();
}

void TransferRun::reportOutgoingFailure(const std::exception& error) {
    std::string text = transferErrorMessage(transferErrorNumber(error), false);
    if (const auto* pfcError = dynamic_cast<const pfc::PfcError*>(&error))
        text += " : " + pfcError->problem();
    recordFailure("outgoing", error);
    hub_.host.explain(error.what());
    hub_.host.messageBox(text);
}

}  // namespace qb
