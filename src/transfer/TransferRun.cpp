#include "transfer/TransferRun.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/PfcError.h"
#include "pilot/MemoCategories.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotSide.h"
#include "pilot/PilotUsers.h"
#include "platform/FileSystem.h"
#include "platform/SizeLimits.h"
#include "transfer/CarriedJournal.h"
#include "transfer/InstallationLock.h"
#include "transfer/OutboxMemoParser.h"
#include "transfer/RunFiles.h"
#include "transfer/SentLetters.h"
#include "transfer/StoreDamage.h"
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

// A run stopped by a failure it does not handle itself still gives the schedule back: the check
// timer on, the schedule text back in the status label, the arrow pointer.
class ResumeAfterFailure {
public:
    ResumeAfterFailure(Form1& form, Host& host) : form_(form), host_(host) {}
    ~ResumeAfterFailure() {
        if (std::uncaught_exceptions() == uncaught_) return;
        try {
            form_.Timer1.setEnabled(true);
            form_.Timer2.setEnabled(false);
            form_.Timer2.setEnabled(true);
            host_.setMousePointer(MousePointer::Default);
        } catch (...) {
            // Unwinding already: the failure on its way is the one to tell.
        }
    }
    ResumeAfterFailure(const ResumeAfterFailure&) = delete;
    ResumeAfterFailure& operator=(const ResumeAfterFailure&) = delete;

private:
    Form1& form_;
    Host& host_;
    int uncaught_ = std::uncaught_exceptions();
};

// The most of a memo's first line that names a memo left in the OutBox.
constexpr std::size_t kLeftMemoTitleLength = 80;

// Categories a Pilot's memo record can name, Unfiled among them.
constexpr std::size_t kPilotCategoryLimit = 16;

}  // namespace

std::string_view stepName(TransferStep step) {
    switch (step) {
        case TransferStep::Start: return "start";
        case TransferStep::Incoming: return "incoming";
        case TransferStep::Outgoing: return "outgoing";
        case TransferStep::Settings: return "settings";
    }
    return "start";
}

void TransferRun::recordFailure(TransferStep step, const std::exception& error, const std::string& context) {
    const auto* file = dynamic_cast<const FileError*>(&error);
    summary_.failures.push_back({step, file ? file->path() : std::string(),
                                 context.empty() ? error.what() : context + ": " + error.what()});
}

void TransferRun::toldLastFailure() {
    if (!summary_.failures.empty()) summary_.failures.back().told = true;
}

void TransferRun::tellUntoldFailures() {
    if (!boxesUntoldFailures) return;
    std::string causes;
    for (const TransferFailure& failure : summary_.failures) {
        if (failure.told) continue;
        if (!causes.empty()) causes += '\n';
        causes += failure.cause;
        // The file, where the cause does not name it already.
        if (!failure.file.empty() && failure.cause.find(failure.file) == std::string::npos)
            causes += " (" + failure.file + ")";
    }
    if (causes.empty()) return;
    hub_.host.explain(causes);
    hub_.host.messageBox(std::string(kStatusFailed));
    for (TransferFailure& failure : summary_.failures) failure.told = true;
}

void TransferRun::requireAolDirectory() const {
    // Without one the store's path would lead into the current directory.
    if (hub_.state.AolDir.empty())
        throw FileError(FileErrorKind::NotFound, {}, std::nullopt,
                        "no AOL directory is set ([Files] AOL= in " + hub_.settings.file().string() + ")");
}

void TransferRun::showStatus(const char* text) {
    hub_.form1.Label2.setCaption(text);
    if (onStatus) onStatus(text);
}

void TransferRun::loadCategoriesKeepingSelection(
    const std::optional<std::vector<std::string>>& categoryNames) {
    // Within a run, the choice it started with: a reload that could not read the file must not
    // leave the later steps without their categories.
    const pilot::CategorySelection kept = runSelection_.value_or(pilot::CategorySelection(hub_));
    pilot::loadCategories(hub_, categoryNames);
    kept.restore(hub_);
    // A list left without a choice (its categories could not be read when the user was chosen)
    // takes the user's stored one, as choosing the user does: the run neither files the mail as
    // Unfiled nor leaves the OutBox unsent for want of it.
    pilot::selectStoredCategories(hub_, true);
}

void TransferRun::showMemos(const pilot::MemoReading* memos) {
    if (memos) {
        (void)pilot::showMemos(hub_, *memos, hub_.form1.Combo3.listIndex());
    } else {
        pilot::showMemoIndex(hub_, {});
        pilot::showOutboxList(hub_, {});
    }
    loadCategoriesKeepingSelection(memos ? memos->categoryNames() : std::nullopt);
}

// The run works from the memo file as it reads now: its memo index, its OutBox and its
// categories. One that is there but cannot be read would leave them empty, and the run would file
// the new mail as Unfiled and send nothing while saying it went through; it does nothing instead,
// and says why.
std::unique_ptr<pilot::MemoReading> TransferRun::readMemoFileForRun(RunFiles& files, TransferStep step) {
    const pilot::PilotSide& side = files.side();
    if (side.kind() == pilot::PilotKind::JPilot) {
        // A damaged database or change file, or a directory J-Pilot keeps in another character
        // set, is refused before anything is written.
        try {
            return files.memos();
        } catch (const FileError& e) {
            recordFailure(step, e, "the J-Pilot memos could not be read");
            return nullptr;
        }
    }
    auto path = pilot::currentMemoFilePath(hub_);
    try {
        if (!path) {
            // No Pilot user is chosen: users.dat may not have been readable when the users were
            // listed. Listed afresh, the run works for the stored user; a users.dat that still
            // cannot be read is named. Without it the steps report that no memo file is named.
            const auto users = pilot::usersDatPath(hub_);
            // Whatever has the name is opened, so that one that is no file is named.
            if (std::error_code ec; std::filesystem::exists(users, ec)) {
                const BinaryFile file(users, OpenMode::Read, ShareMode::Shared, kUsersFileLimit);
                (void)file.view(0, static_cast<std::size_t>(file.length()));
                pilot::loadPilotUsers(hub_);
                path = pilot::currentMemoFilePath(hub_);
            }
        }
        // A memo file that is not there, or is no memo file, is the steps' to report, as they
        // always have.
        return files.memos();
    } catch (const FileError& e) {
        recordFailure(step, e,
                      path ? "the memo file could not be read" : "the Pilot users file could not be read");
        return nullptr;
    }
}

void TransferRun::preparing() {
    preparedFiles_ = std::make_unique<RunFiles>(hub_, pfc_);
    preparedSettings_ = std::make_unique<Settings::Watch>(hub_.settings);
    finishEarlierRun(preparedFiles_->side());
}

void TransferRun::finishEarlierRun(const pilot::PilotSide& side) {
    const auto memoFile = side.memoFilePath(hub_);
    if (!memoFile) return;
    const auto journal = carriedJournalPath(*memoFile);
    std::string problem;
    const auto carried = readCarriedJournal(journal, &problem);
    // A note that cannot be taken marks nothing: its messages stay unread, to be carried again.
    if (!problem.empty()) hub_.host.explain("the note of an earlier run was set aside: " + problem);
    if (carried) {
        // Only the store the note names, and only while the memo file is the one it names.
        if (holdsCarried(*memoFile, *carried) && !hub_.state.AolDir.empty() &&
            carried->store == pfc_.pfcPath().string()) {
            try {
                summary_.messagesMarkedRead += pfc_.markReadIfUnchanged(carried->messages);
            } catch (const FileError& e) {
                // The note stays for the next run to try again.
                recordFailure(TransferStep::Start, e,
                              "the messages an earlier run carried could not be marked read");
                return;
            }
        }
    }
    // No note, one that was never finished (the memo file was not replaced), or done with. What
    // is no note of ours (a directory, a link) stays, for the incoming step to refuse.
    try {
        removeCarriedJournal(journal);
    } catch (const FileError& e) {
        if (e.kind() != FileErrorKind::AlreadyExists)
            recordFailure(TransferStep::Start, e, "the note of an earlier run could not be removed");
    }
}

void TransferRun::refuseBusy(const FileError& busy) {
    if (!running_) summary_ = {};
    recordFailure(TransferStep::Start, busy);
    toldLastFailure();
    summary_.busy = true;
    hub_.host.explain(busy.what());
    hub_.host.messageBox(
        "Another Quillbay transfer is working on this installation. Nothing was done; try again when it has "
        "finished.");
}

void TransferRun::refuseJPilotRunning(const pilot::PilotSide& side, const std::string& cause) {
    summary_.failures.push_back({TransferStep::Start, side.memoFilePath(hub_).value_or("").string(), cause});
    toldLastFailure();
    summary_.busy = true;
    hub_.host.explain(cause);
    hub_.host.messageBox(
        "J-Pilot is working on the hand-held's memos. Nothing was done; close J-Pilot, or let its sync "
        "end, and transfer again.");
}

void TransferRun::runTransfer(const StoreReadFailure& unreadChoice) {
    // The files a preparation took belong to this run, or are let go when none starts.
    std::unique_ptr<RunFiles> files = std::move(preparedFiles_);
    if (running_) return;
    ScopedFlag running(running_, true);
    TransferLock lock(hub_);
    Form1& f = hub_.form1;
    Host& host = hub_.host;
    const ResumeAfterFailure resume(f, host);
    summary_ = {};
    const bool prepared = preparedSettings_ != nullptr;
    // The settings' failures of this run, from its preparation on.
    const std::unique_ptr<Settings::Watch> settings =
        prepared ? std::move(preparedSettings_) : std::make_unique<Settings::Watch>(hub_.settings);
    // The unread messages were chosen from lists that could not read the store: some are missing.
    const bool storeReadWhilePrepared = !unreadChoice;
    if (unreadChoice)
        summary_.failures.push_back({TransferStep::Start, pfc_.pfcPath().string(),
                                     "the unread messages could not be chosen: " + *unreadChoice});

    f.List9.clear();
    host.doEvents();
    host.setMousePointer(MousePointer::Hourglass);
    // The whole run owns the installation and works from its own reading of the files (those
    // its preparation took, when it had one); a second run of ours waits for its turn.
    try {
        if (!files) files = std::make_unique<RunFiles>(hub_, pfc_);
    } catch (const FileError& e) {
        refuseBusy(e);
        host.setMousePointer(MousePointer::Default);
        return;
    }
    // J-Pilot reads and rewrites its change file as it works and syncs: the run leaves it alone.
    if (const pilot::PilotSide& side = files->side(); const auto other = side.busyWith(hub_)) {
        files.reset();
        refuseJPilotRunning(side, *other);
        host.setMousePointer(MousePointer::Default);
        return;
    }
    // Nothing is marked, carried or sent over a damaged store.
    const auto damaged = hub_.state.AolDir.empty() ? std::nullopt : storeDamage(pfc_, host);
    if (damaged) {
        summary_.failures.push_back(*damaged);
        toldLastFailure();  // storeDamage said it
    }
    if (!damaged) finishEarlierRun(files->side());
    std::optional<std::vector<std::string>> categoryNames;
    bool memoFileRead = false;
    {
        const auto memos = readMemoFileForRun(*files, TransferStep::Start);
        memoFileRead = memos != nullptr;
        showMemos(memos.get());
        if (memos) categoryNames = memos->categoryNames();
    }
    runSelection_.emplace(hub_);
    // A note a failed run of this program left open is settled from the disk, as any other.
    sentJournal_ = SentJournal();
    if (!damaged) finishEarlierSending(hub_, pfc_, *files, categories(), summary_);
    f.Timer1.setEnabled(false);

    // A setting that could not be read left its default on the forms (the InBox category, an
    // option): the run does nothing rather than file the mail where the file does not say.
    const bool ready = memoFileRead && storeReadWhilePrepared && !damaged &&
                       settings->readFailure().empty() && categoriesFit(*files, categoryNames);
    // Send Only and Receive Only count only when their box is checked.
    if (ready && f.Check3d2.value() != 1) incomingPart(*files);
    if (ready && f.Check3d3.value() != 1) outgoingPart(*files);
    runSelection_.reset();
    files.reset();

    if (!settings->writeFailure().empty())
        summary_.failures.push_back({TransferStep::Settings, hub_.settings.file().string(),
                                     "the settings file could not be saved: " + settings->writeFailure()});
    // A setting that could not be read was taken as its default: the run did not do what the
    // file asks for (mark read, delete sent mail ...).
    if (!settings->readFailure().empty())
        summary_.failures.push_back(
            {TransferStep::Settings, hub_.settings.file().string(), settings->readFailure()});
    showStatus(summary_.succeeded() ? kStatusDone : kStatusFailed);
    host.doEvents();
    tellUntoldFailures();
    f.Timer1.setEnabled(true);
    // The label timer is one shot: started afresh, it puts the schedule text back.
    f.Timer2.setEnabled(false);
    f.Timer2.setEnabled(true);
    host.setMousePointer(MousePointer::Default);
}

bool TransferRun::categoriesFit(const RunFiles& files,
                                const std::optional<std::vector<std::string>>& categoryNames) {
    // Without a memo file there is nothing to choose from; the steps say what is missing.
    if (!categoryNames) return true;
    const pilot::PilotSide& side = files.side();
    const Form1& f = hub_.form1;
    const std::string memoFile = side.memoFilePath(hub_).value_or("").string();
    const std::string user = f.Combo2.text();
    const auto refuse = [&](const std::string& shown, const std::string& cause) {
        summary_.failures.push_back({TransferStep::Start, memoFile, cause});
        toldLastFailure();
        hub_.host.explain(cause);
        hub_.host.messageBox(shown + " Nothing was done.");
        return false;
    };
    // A category number has four bits on the hand-held: Unfiled and 15 more.
    const std::size_t names = categoryNames->size();
    const int inbox = std::max(categories().inbox(), 0);
    if (names > kPilotCategoryLimit - 1 || inbox >= static_cast<int>(kPilotCategoryLimit))
        return refuse("The memo file holds more categories than a Pilot can (16, with Unfiled).",
                      "the memo file holds " + std::to_string(names + 1) +
                          " categories with Unfiled; a Pilot holds 16, so nothing is written into it");
    const auto nameOf = [&](int index) {
        return "\"" + f.Combo1.item(static_cast<std::size_t>(index)) + "\"";
    };
    const int outbox = categories().outbox();
    if (outbox == inbox)
        return refuse("The InBox and the OutBox are the same category (" + nameOf(inbox) +
                          "): the mail a transfer brings in would be sent out again. Choose other "
                          "categories on the Pilot Settings page.",
                      "the InBox and the OutBox of Pilot user \"" + user + "\" are both " + nameOf(inbox) +
                          "; choose others (quillbay-cli config set inbox NAME, config set outbox NAME)");
    // With Delete sent mail on too, the move is written last and wins.
    const bool moving = hub_.state.MoveSentOption != 0;
    if (moving && outbox >= 0 && categories().sentMail() == outbox)
        return refuse("The SentMail and the OutBox are the same category (" + nameOf(outbox) +
                          ") while Move sent mail is on: a sent memo would go out again on every "
                          "transfer. Choose other categories on the Pilot Settings page.",
                      "the SentMail and the OutBox of Pilot user \"" + user + "\" are both " +
                          nameOf(outbox) +
                          " while move-sent is on; choose others (quillbay-cli config set sentmail NAME, "
                          "config set outbox NAME)");
    return true;
}

void TransferRun::incomingPart(RunFiles& files) {
    Form1& f = hub_.form1;
    showStatus(kStatusReading);
    hub_.host.doEvents();
    // Each message once, where it first stands: a message queued twice would be carried twice.
    // The render queue shows them.
    std::vector<std::string> keys;
    std::set<std::string> queued;
    for (const auto& key : f.List14.items()) {
        if (!queued.insert(key).second) continue;
        keys.push_back(key);
        f.List9.addItem(key);
    }
    showStatus(keys.empty() ? kStatusNoIncoming : kStatusIncoming);
    hub_.host.doEvents();
    if (hub_.state.PurgeInboxOption != 0) {
        try {
            files.side().purgeCategory(hub_, categories().inbox(), files.memos()->index());
        } catch (const FileError& e) {
            // The merge below meets the same file and reports it by number.
            recordFailure(TransferStep::Incoming, e, "the InBox category could not be purged");
        }
    }
    writeIncomingMemos(files, keys);
    hub_.host.doEvents();
    // The categories as the memo file now has them; one that cannot be read now is not taken
    // for one without categories.
    try {
        loadCategoriesKeepingSelection(files.memos()->categoryNames());
    } catch (const FileError& e) {
        recordFailure(TransferStep::Incoming, e, "the memo file could not be read");
    }
}

void TransferRun::outgoingPart(RunFiles& files) {
    Form1& f = hub_.form1;
    f.List9.clear();
    f.List2.clear();
    f.List1.clear();
    hub_.host.doEvents();
    hub_.host.setMousePointer(MousePointer::Hourglass);
    // The incoming part has moved every record: the keys are read afresh, and the memo index,
    // the OutBox of the run's OutBox category and the categories come from that one reading.
    std::vector<pilot::OutboxMemo> outbox;
    {
        const auto memos = readMemoFileForRun(files, TransferStep::Outgoing);
        if (!memos) return;
        outbox = pilot::showMemos(hub_, *memos, categories().outbox());
        loadCategoriesKeepingSelection(memos->categoryNames());
    }
    if (outbox.empty()) {
        // An OutBox that cannot be read is not an empty one (said once: the incoming part may
        // have met the same file).
        try {
            files.side().checkReadable(hub_);
        } catch (const FileError& e) {
            if (summary_.succeeded()) {
                reportOutgoingFailure(e);
            } else {
                recordFailure(TransferStep::Outgoing, e);
                toldLastFailure();  // what failed before it met the same file
            }
        }
        showStatus(kStatusNoOutgoing);
        return;
    }
    showStatus(kStatusOutgoing);
    hub_.host.doEvents();
    ScopedFlag sending(hub_.SendingOutgoing, true);
    sendOutbox(files, outbox);
}

void TransferRun::sendOutbox(RunFiles& files, const std::vector<pilot::OutboxMemo>& outbox) {
    Form1& f = hub_.form1;
    const bool marking = hub_.state.DeleteSentOption != 0 || hub_.state.MoveSentOption != 0;
    try {
        requireAolDirectory();
        // A memo is marked as sent only after its message is written: a memo file that cannot
        // be marked would have the same memos sent again on every run, so then none is sent.
        if (marking) files.side().checkWritable(hub_);
        // Moving sent memos needs the category to move them to: without one they would stay in
        // the OutBox and go out again on every run.
        if (hub_.state.MoveSentOption != 0 && hub_.state.DeleteSentOption == 0 && categories().sentMail() < 0)
            throw FileError(
                FileErrorKind::Io, files.side().memoFilePath(hub_).value_or("").string(), std::nullopt,
                "Move sent mail is on but no SentMail category is chosen; nothing was sent, so that "
                "no letter goes twice");
        pfc_.loadIndex();
        pfc_.collectFlashMailFolder(pfc::FlashMailFolder::Outgoing);
        // The letters of the step, made from their memos (those with the keys in from) first and
        // then written together: the note of them, the store and the memo file each made durable
        // once for all of them.
        std::vector<pfc::OutgoingMessage> letters;
        std::vector<std::string> from;
        for (std::size_t i = 0; i < outbox.size(); ++i) {
            if (onProgress) onProgress(TransferDirection::Outgoing, i + 1, outbox.size());
            // The memo the run is on, as the OutBox lists show it.
            hub_.host.doEvents();
            f.List3.setListIndex(static_cast<int>(i));
            f.Text7.setText(outbox[i].text);
            // A memo that gave no letter is neither deleted nor moved: its writer would take it
            // for sent.
            if (sendMemo(outbox[i], letters)) from.push_back(outbox[i].key);
        }
        std::vector<std::string> done;
        std::exception_ptr refused;
        if (!letters.empty()) {
            const pfc::AppendedBatch batch =
                pfc_.appendOutgoingMessages(letters, sentJournal_.noting(hub_, files.side(), pfc_, from));
            done.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(batch.appended.size()));
            summary_.messagesSent += done.size();
            // A letter the format cannot hold stops the step there: the letters before it go.
            refused = batch.refused;
        }
        // The memo refused, and those after it, stay in the OutBox for the next run; those whose
        // letters were written are marked all the same, so that they do not go twice.
        confirmSent(files, done);
        if (refused) std::rethrow_exception(refused);
    } catch (const FileError& e) {
        // A letter whose sync or marking failed is settled by the next run from the note.
        reportOutgoingFailure(e);
    }
    try {
        pfc_.loadIndex();
    } catch (const FileError&) {
        // Reported above when it matters; the next scan will tell.
    }
}

bool TransferRun::sendMemo(const pilot::OutboxMemo& memo, std::vector<pfc::OutgoingMessage>& letters) {
    const OutgoingFields fields = parseOutboxMemo(memo.text, hub_.state.SignatureText);
    if (fields.To.empty()) {
        // Named by its first line, which the Memo Pad shows as its title.
        const std::string_view text = memo.text;
        const std::string_view title =
            text.substr(0, std::min(text.find_first_of("\r\n"), kLeftMemoTitleLength));
        summary_.memosLeftInOutbox.push_back(
            {memo.key, std::string(title), std::string(noLetterReason(fields.noLetter))});
        return false;
    }
    // The letter carries the file stamp of the store's index, loaded just before.
    letters.push_back({fields.To, fields.Cc, fields.Subject.empty() ? kNoSubject : fields.Subject,
                       pfc_.fileStamp(), fields.Body});
    return true;
}

void TransferRun::confirmSent(RunFiles& files, const std::vector<std::string>& memoKeys) {
    if (memoKeys.empty()) return;
    // The messages reach the disk before the memos that became them are marked: a memo is
    // never marked sent for a message a crash could still take away. A sync that failed is not
    // tried again (a second fsync can succeed with the data lost): the note stays, and the next
    // run marks what it finds linked.
    pfc_.flushStore();
    if (hub_.state.DeleteSentOption != 0 || hub_.state.MoveSentOption != 0)
        summary_.memosMarkedSent += files.side().markOutboxMemosSent(hub_, memoKeys, categories().sentMail());
    sentJournal_.confirmed();
}

void TransferRun::reportOutgoingFailure(const std::exception& error) {
    std::string text = transferErrorMessage(transferErrorNumber(error), false);
    if (const auto* pfcError = dynamic_cast<const pfc::PfcError*>(&error))
        text += " : " + pfcError->problem();
    recordFailure(TransferStep::Outgoing, error);
    toldLastFailure();
    hub_.host.explain(error.what());
    hub_.host.advise(failureAdvice(error));
    hub_.host.messageBox(text);
}

}  // namespace qb
