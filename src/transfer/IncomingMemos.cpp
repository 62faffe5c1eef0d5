// The incoming step of a transfer run: rendered messages become new memo records in a scratch
// file beside the memo file, merged into it in one go.
#include <exception>

#include "aolstore/PfcStore.h"
#include "pilot/MergeMemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
#include "platform/BinaryFile.h"
#include "platform/FileSystem.h"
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
    const auto scratchPath = pilot::scratchFilePath(hub_);
    if (scratchPath) removeFile(*scratchPath);

    bool madePiece = false;
    try {
        // Rendering can mark messages read: they must not be marked for memos that cannot be
        // written.
        checkMemoFileWritable(hub_);
        // Named beside the memo file, so there is one whenever the check found the memo file.
        BinaryFile scratch(scratchPath.value(), OpenMode::Create);
        const std::size_t total = f.List9.count();
        // An installation without an AOL side has nothing to render and no store to open;
        // the InBox is still purged and merged.
        std::optional<BinaryFile> pfcFile;
        if (total > 0 || !hub_.state.AolDir.empty()) {
            requireAolDirectory();
            pfcFile.emplace(pfc_.open());
        }
        // A category list left without selection (its category is gone) files under Unfiled.
        const auto category = static_cast<std::uint8_t>(std::max(f.Combo1.listIndex(), 0));
        std::uint32_t records = 0;
        for (std::size_t i = 0; i < total; ++i) {
            if (onProgress) onProgress(TransferDirection::Incoming, i + 1, total);
            f.List9.setListIndex(static_cast<int>(i));
            pfc_.renderMessage(*pfcFile);
            const auto memos = splitIntoMemos(f.Text1.text(), hub_.TitleLine);
            if (!memos.empty()) madePiece = true;
            for (const auto& memo : memos) {
                scratch.writeAt(scratch.length(), pilot::encodeNewMemoRecord(memo, category));
                ++records;
            }
        }
        if (pfcFile) pfcFile->close();
        scratch.close();
        pilot::mergeMemoRecords(hub_, records);
    } catch (const std::exception& e) {
        // The files of the step are closed by now; memopad.dat is as it was.
        host.messageBox(transferErrorMessage(transferErrorNumber(e), !madePiece));
        if (scratchPath) removeFile(*scratchPath);
        host.setMousePointer(MousePointer::Default);
    }
}

}  // namespace qb
