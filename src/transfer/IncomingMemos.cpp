// The incoming step of a transfer run: rendered messages become new memo records in a scratch
// file beside the memo file, merged into it in one go; only then are the messages marked read.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/MessageKey.h"
#include "pilot/PilotSide.h"
#include "platform/BinaryFile.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "transfer/CarriedJournal.h"
#include "transfer/MemoSplitter.h"
#include "transfer/RunFiles.h"
#include "transfer/TransferErrors.h"
#include "transfer/TransferRun.h"
#include "ui/forms/Hub.h"

namespace qb {

// What one incoming step has gathered on its way.
struct TransferRun::IncomingBatch {
    std::filesystem::path journal;  // the note of the carried messages, beside the memo file
    std::unique_ptr<pilot::NewMemos> memos;
    bool madePiece = false;                // a memo was made (the error message says so)
    std::vector<std::uint32_t> rendered;   // the messages that rendered whole
    std::vector<pfc::UnreadMail> carried;  // of those, the unread ones as the store holds them
};

void TransferRun::failIncoming(IncomingBatch& batch, const std::exception& error,
                               const std::string& context) {
    Host& host = hub_.host;
    host.explain(error.what());
    host.advise(failureAdvice(error));
    host.messageBox(transferErrorMessage(transferErrorNumber(error), !batch.madePiece));
    recordFailure(TransferStep::Incoming, error, context);
    // The box says what failed in the step, the purge that met the same file among it.
    for (TransferFailure& failure : summary_.failures)
        if (failure.step == TransferStep::Incoming) failure.told = true;
    batch.memos.reset();  // what was gathered goes
    host.setMousePointer(MousePointer::Default);
}

// Every message rendered from one view of the store and split into the memos it becomes.
void TransferRun::gatherIncoming(RunFiles& files, IncomingBatch& batch,
                                 const std::vector<std::string>& keys) {
    // An installation without an AOL side has nothing to render and no store to read; the InBox
    // is still purged and merged.
    if (keys.empty() && hub_.state.AolDir.empty()) return;
    requireAolDirectory();
    std::vector<std::uint32_t> messageKeys;
    messageKeys.reserve(keys.size());
    // A line that is no key renders as no message would.
    for (const std::string& key : keys) messageKeys.push_back(pfc::parseMessageKey(key).value_or(0));
    pfc_.renderMessages(files.store(), messageKeys, [&](std::size_t i, const RenderedText& message) {
        hub_.form1.List9.setListIndex(static_cast<int>(i));
        if (onProgress) onProgress(TransferDirection::Incoming, i + 1, keys.size());
        if (message.whole) batch.rendered.push_back(messageKeys[i]);
        // The memos hold code page 1252: the rendered text goes into it here, and nowhere sooner.
        const Cp1252Text text = toCp1252Nearest(message.text);
        const Cp1252Text title = toCp1252Nearest(message.titleLine);
        summary_.charactersReplaced += text.replaced;
        const auto pieces = splitIntoMemos(text.bytes, title.bytes);
        if (!pieces.empty()) batch.madePiece = true;
        for (const auto& memo : pieces) batch.memos->add(memo);
    });
}

void TransferRun::writeIncomingMemos(RunFiles& files, const std::vector<std::string>& keys) {
    hub_.host.setMousePointer(MousePointer::Hourglass);
    const pilot::PilotSide& side = files.side();
    IncomingBatch batch;
    if (const auto memoFile = side.memoFilePath(hub_)) batch.journal = carriedJournalPath(*memoFile);
    try {
        // The memo file must take the memos before any work is done for them.
        side.checkWritable(hub_);
        // A category list left without selection (its category is gone) files under Unfiled.
        const auto category = static_cast<std::uint8_t>(std::max(categories().inbox(), 0));
        batch.memos = side.newMemos(hub_, category);
        gatherIncoming(files, batch, keys);
        batch.memos->finish();
        // Once the new memos are complete, and before they take their place, the messages
        // still to be marked read are written down: a run stopped before it has marked them
        // leaves the note for the next run, which marks them instead of carrying them again.
        // Each as it was rendered: a key is marked only while it names that very message.
        if (hub_.state.MarkOption != 0 && !batch.rendered.empty())
            batch.carried = pfc_.unreadMail(batch.rendered);
        batch.memos->commit([&](const BinaryFile::Identity& newFile) {
            if (!batch.carried.empty())
                writeCarriedJournal(batch.journal, {newFile.device, newFile.inode, newFile.bornNs,
                                                    pfc_.pfcPath().string(), batch.carried});
        });
        summary_.messagesCarried += keys.size();
        summary_.memosWritten += batch.memos->count();
        batch.memos.reset();
    } catch (const FileError& e) {
        // The files of the step are closed by now; the memos are as they were, and no message
        // was marked read.
        failIncoming(batch, e);
        return;
    }
    markCarriedRead(batch);
}

// The carried messages marked read, now that their memos are in place, and their note removed.
void TransferRun::markCarriedRead(IncomingBatch& batch) {
    if (batch.carried.empty()) return;
    try {
        summary_.messagesMarkedRead += pfc_.markReadIfUnchanged(batch.carried);
    } catch (const FileError& e) {
        // The memos are in place: the note makes the next run mark the messages left unread
        // rather than carry them again.
        failIncoming(batch, e, "the carried messages could not all be marked read; they stay unread");
        return;
    }
    try {
        removeCarriedJournal(batch.journal);
    } catch (const FileError& e) {
        // The next run finds the messages read and leaves them.
        failIncoming(batch, e, "the note of the carried messages could not be removed");
    }
}

}  // namespace qb
