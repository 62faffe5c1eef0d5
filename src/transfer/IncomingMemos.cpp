// The incoming step of a transfer run: rendered messages become new memo records in a scratch
// file beside the memo file, merged into it in one go; only then are the messages marked read.
#include <exception>
#include <string>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/MessageKey.h"
#include "pilot/MergeMemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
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

namespace {

// How much of the new records is gathered before it goes to the scratch file.
constexpr std::size_t kScratchPiece = 256 * 1024;

}  // namespace

void TransferRun::writeIncomingMemos() {
    Host& host = hub_.host;
    Form1& f = hub_.form1;
    host.setMousePointer(MousePointer::Hourglass);
    const auto scratchPath = pilot::scratchFilePath(hub_);
    const auto journal = scratchPath ? carriedJournalPath(*scratchPath) : std::filesystem::path();

    bool madePiece = false;
    bool scratchMade = false;
    // The messages that rendered whole: they are marked read once their memos are in place.
    std::vector<std::uint32_t> rendered;
    std::vector<pfc::UnreadMail> carried;  // of those, the unread ones as the store holds them
    const auto fail = [&](const std::exception& e, const std::string& context = {}) {
        host.explain(e.what());
        host.advise(failureAdvice(e));
        host.messageBox(transferErrorMessage(transferErrorNumber(e), !madePiece));
        recordFailure(TransferStep::Incoming, e, context);
        if (scratchMade) (void)removeFile(*scratchPath);  // the next run clears the name first
        host.setMousePointer(MousePointer::Default);
    };
    try {
        // The memo file must take the memos before any work is done for them.
        checkMemoFileWritable(hub_);
        // Named beside the memo file, so there is one whenever the check found the memo file. A
        // leftover of an earlier run goes; anything else standing there is refused.
        clearFixedName(scratchPath.value());
        BinaryFile scratch(*scratchPath, OpenMode::CreateNew);
        scratchMade = true;
        const std::size_t total = f.List9.count();
        // An installation without an AOL side has nothing to render and no store to read; the
        // InBox is still purged and merged.
        const bool aolSide = total > 0 || !hub_.state.AolDir.empty();
        if (aolSide) requireAolDirectory();
        // A category list left without selection (its category is gone) files under Unfiled.
        const auto category = static_cast<std::uint8_t>(std::max(f.Combo1.listIndex(), 0));
        std::uint32_t records = 0;
        // The records are gathered and go to the scratch file in a few large writes.
        std::string gathered;
        std::uint64_t written = 0;
        const auto writeGathered = [&] {
            scratch.writeAt(written, gathered);
            written += gathered.size();
            gathered.clear();
        };
        const auto carry = [&](std::size_t i, bool whole) {
            if (onProgress) onProgress(TransferDirection::Incoming, i + 1, total);
            if (whole) {
                if (const auto key = pfc::parseMessageKey(f.List9.item(i))) rendered.push_back(*key);
            }
            // The memo file holds code page 1252: the rendered text goes into it here, and
            // nowhere sooner.
            const Cp1252Text text = toCp1252Nearest(f.Text1.text());
            const Cp1252Text title = toCp1252Nearest(hub_.TitleLine);
            summary_.charactersReplaced += text.replaced;
            const auto memos = splitIntoMemos(text.bytes, title.bytes);
            if (!memos.empty()) madePiece = true;
            for (const auto& memo : memos) {
                gathered += pilot::encodeNewMemoRecord(memo, category);
                ++records;
            }
            if (gathered.size() >= kScratchPiece) writeGathered();
        };
        if (aolSide) pfc_.renderQueue(carry);
        if (!gathered.empty()) writeGathered();
        scratch.close();
        // Once the new memo file is complete, and before it replaces the old one, the messages
        // still to be marked read are written down: a run stopped before it has marked them
        // leaves the note for the next run, which marks them instead of carrying them again.
        // Each as it was rendered: a key is marked only while it names that very message.
        if (hub_.state.MarkOption != 0 && !rendered.empty()) carried = pfc_.unreadMail(rendered);
        pilot::mergeMemoRecords(hub_, records, [&](const BinaryFile::Identity& newFile) {
            if (!carried.empty())
                writeCarriedJournal(journal, {newFile.device, newFile.inode, newFile.bornNs,
                                              pfc_.pfcPath().string(), carried});
        });
        scratchMade = false;  // the merge has removed it
        summary_.messagesCarried += total;
        summary_.memosWritten += records;
    } catch (const FileError& e) {
        // The files of the step are closed by now; memopad.dat is as it was, and no message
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
