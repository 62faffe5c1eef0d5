#include "pilot/format/MemoMerge.h"

#include <system_error>
#include <vector>

#include "pilot/format/GatheredWriter.h"
#include "pilot/format/MemoBackup.h"
#include "pilot/format/MemoFilePaths.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/BinaryFile.h"
#include "platform/FileSystem.h"

namespace qb::pilot {

namespace {

constexpr std::uint32_t kMaxFieldCount = 0xFFFFFF;

MemoFileLayout layoutOf(const BinaryFile& file, std::string_view userDirectory) {
    const ByteView data = file.length() == 0 ? ByteView{} : file.view(0, file.length());
    return readMemoFileLayout(data, userDirectory, file.path());
}

// The new file takes the old one's permissions; a failure to set them is not worth a merge.
void keepPermissions(const std::filesystem::path& from, const BinaryFile& to) {
    std::error_code ec;
    const auto perms = std::filesystem::status(from, ec).permissions();
    if (!ec) std::filesystem::permissions(to.path(), perms, ec);
}

}  // namespace

MemoFileLayout mergeMemoFile(const std::filesystem::path& memoFile, std::string_view userDirectory,
                             const std::filesystem::path& scratchFile, std::uint32_t recordCount) {
    // Held to the end: a second writer of ours is refused, and an unusable file is turned
    // away before anything is written.
    BinaryFile guard(memoFile, OpenMode::ReadWrite, ShareMode::DenyWrite);
    layoutOf(guard, userDirectory);

    const std::filesystem::path backupFile = memoBackupPath(memoFile);
    backUpMemoFile(memoFile, backupFile);
    BinaryFile backup(backupFile, OpenMode::Read);
    // Opened after the copy: a missing scratch file leaves the backup behind like any later failure.
    BinaryFile scratch(scratchFile, OpenMode::Read);
    // Everything below comes from the backup, which nothing else writes while we work.
    const MemoFileLayout before = layoutOf(backup, userDirectory);
    if (before.fieldCount + 6ull * recordCount > kMaxFieldCount)
        throw corruptAt(backup.path(), before.countOffset, "the field count cannot count that many records");

    MemoFileLayout after = before;
    after.showHeaderEnd = before.pathEnd + kMergedShowHeader.size();
    after.countOffset = before.countOffset - before.showHeaderEnd + after.showHeaderEnd;
    after.fieldCount = before.fieldCount + 6 * recordCount;
    const std::uint8_t count[3] = {static_cast<std::uint8_t>(after.fieldCount),
                                   static_cast<std::uint8_t>(after.fieldCount >> 8),
                                   static_cast<std::uint8_t>(after.fieldCount >> 16)};

    std::vector<std::uint8_t> batch(kMergeBatchSize);
    replaceAtomically(memoFile, [&](BinaryFile& out) {
        GatheredWriter writer(out, batch, kMergeBlockSize);
        writer.copyInBlocks(backup, 0, before.pathEnd);
        writer.append(kMergedShowHeader);
        writer.copyInBlocks(backup, before.showHeaderEnd, backup.length() - before.showHeaderEnd);
        writer.copyInBlocks(scratch, 0, scratch.length());
        writer.flush();
        out.writeAt(after.countOffset, std::span<const std::uint8_t>(count));
        keepPermissions(memoFile, out);
    });

    guard.close();
    backup.close();
    scratch.close();
    removeFile(scratchFile);
    removeFile(backupFile);
    return after;
}

}  // namespace qb::pilot
