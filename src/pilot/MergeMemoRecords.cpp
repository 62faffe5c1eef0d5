/*
 * Appends the scratch file to the current user's memo file by resolving both paths from the hub
 * and leaving the rewrite to mergeMemoFile.
 */
#include "pilot/MergeMemoRecords.h"

#include "pilot/MemoMerge.h"
#include "pilot/PilotFiles.h"
#include "pilot/format/MemoFilePaths.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

std::optional<std::filesystem::path> scratchFilePath(const Hub& hub) {
    const auto memo = currentMemoFilePath(hub);
    if (!memo) return std::nullopt;
    return memoScratchPath(*memo);
}

void mergeMemoRecords(Hub& hub, std::uint32_t recordCount,
                      const std::function<void(const BinaryFile::Identity&)>& beforeRename) {
    const auto memo = currentMemoFilePath(hub);
    if (!memo) throw noMemoFileNamed(hub);
    // A memo path exists only when currentUserDirectory gave a directory, so the dereference
    // holds. A throw here skips the pointer reset below.
    mergeMemoFile(*memo, *currentUserDirectory(hub), memoScratchPath(*memo), recordCount, &hub.memoFile,
                  beforeRename);
    hub.host.setMousePointer(MousePointer::Default);
}

}  // namespace qb::pilot
