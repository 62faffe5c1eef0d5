// The incoming step of a transfer run: rendered messages become new memo records in a scratch
// file beside the memo file, merged into it in one go; only then are the messages marked read.
#include <exception>
#include <string>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/MessageKey.h"
#include "pilot/PilotSide.h"
#include "platform/BinaryFile.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "transfer/CarriedJournal.h"
#include "transfer/MemoFileCheck.h"
#include "transfer/MemoSplitter.h"
#include "transfer/TransferErrors.h"
#include "transfer/TransferRun.h"
#include "ui/forms/Hub.h"

namespace qb {

void TransferRun::writeIncomingMemos() {
    Host& host = hub_.host;
    Form1& f = hub_.form1;
    host.setMousePointer(MousePointer::Hourglass);
    const pilot::PilotSide& side = pilot::pilotSide(hub_);
    const auto memoFile = side.memoFilePath(hub_);
    const auto journal = memoFile ? carriedJournalPath(*memoFile) : std::filesystem::path();

    bool madePiece = false;
    // The messages that rendered whole: they are marked read once their memos are in place.
    std::vector<std::uint32_t> rendered;
    std::vector<pfc::UnreadMail> carried;  // of those, the unread ones as the store holds them
    std::unique_ptr<pilot::NewMemos> memos;
    const auto fail = [&](const std::exception& e, const std::string& context = {}) {
        host.explain(e.what());
        host.advise(failureAdvice(e));
        host.messageBox(transferErrorMessage(transferErrorNumber(e), !madePiece));
        recordFailure(TransferStep::Incoming, e, context);
        memos.reset();  // what was gathered goes
        host.setMousePointer(MousePointer::Default);
    };
    try {
        // The memo file must take the memos before any work is done for them.
        side.checkWritable(hub_);
        const std::size_t total = f.List9.count();
        // A category list left without selection (its category is gone) files under Unfiled.
        const auto category = static_cast<std::uint8_t>(std::max(f.Combo1.listIndex(), 0));
        memos = side.newMemos(hub_, category);
        // An installation without an AOL side has nothing to render and no store to read; the
        // InBox is still purged and merged.
        const bool aolSide = total > 0 || !hub_.state.AolDir.empty();
        if (aolSide) requireAolDirectory();
        const auto carry = [&](std::size_t i, bool whole) {
            if (onProgress) onProgress(TransferDirection::Incoming, i + 1, total);
            if (whole) {
                if (const auto key = pfc::parseMessageKey(f.List9.item(i))) rendered.push_back(*key);
            }
            // The memos hold code page 1252: the rendered text goes into it here, and nowhere
            // sooner.
            const Cp1252Text text = toCp1252Nearest(f.Text1.text());
            const Cp1252Text title = toCp1252Nearest(hub_.TitleLine);
            summary_.charactersReplaced += text.replaced;
            const auto pieces = splitIntoMemos(text.bytes, title.bytes);
            if (!pieces.empty()) madePiece = true;
            for (const auto& memo : pieces) memos->add(memo);
        };
        if (aolSide) pfc_.renderQueue(carry);
        memos->finish();
        // Once the new memos are complete, and before they take their place, the messages
        // still to be marked read are written down: a run stopped before it has marked them
        // leaves the note for the next run, which marks them instead of carrying them again.
        // Each as it was rendered: a key is marked only while it names that very message.
        if (hub_.state.MarkOption != 0 && !rendered.empty()) carried = pfc_.unreadMail(rendered);
        memos->commit([&](const BinaryFile::Identity& newFile) {
            if (!carried.empty())
                writeCarriedJournal(journal, {newFile.device, newFile.inode, newFile.bornNs,
                                              pfc_.pfcPath().string(), carried});
        });
        summary_.messagesCarried += total;
        summary_.memosWritten += memos->count();
        memos.reset();
    } catch (const FileError& e) {
        // The files of the step are closed by now; the memos are as they were, and no message
        // was marked read.
        fail(e);
        return;
    }
    if (carried.empty()) return;
    try {
        summary_.messagesMarkedRead += pfc_.markReadIfUnchanged(carried);
    } catch (const FileError& e) {
        // The memos are in place: the note makes the next run mark the messages left unread
        // rather than carry them again.
        fail(e, "the carried messages could not all be marked read; they stay unread");
        return;
    }
    try {
        removeCarriedJournal(journal);
    } catch (const FileError& e) {
        // The next run finds the messages read and leaves them.
        fail(e, "the note of the carried messages could not be removed");
    }
}

}  // namespace qb
