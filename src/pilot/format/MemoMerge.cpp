#include "pilot/format/MemoMerge.h"

#include <algorithm>
#include <system_error>
#include <vector>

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

std::size_t copyInBlocks(const BinaryFile& from, std::uint64_t offset, std::uint64_t length, BinaryFile& to,
                         std::uint64_t at, std::span<std::uint8_t> buffer) {
    std::size_t blocks = 0;
    for (std::uint64_t done = 0; done < length; ++blocks) {
        const auto piece =
            buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done)));
        from.readAt(offset + done, piece);
        to.writeAt(at + done, piece);
        done += piece.size();
    }
    return blocks;
}

MemoFileLayout mergeMemoFile(const std::filesystem::path& memoFile, std::string_view userDirectory,
                             const std::filesystem::path& scratchFile, std::uint32_t recordCount) {
    // Held to the end: a second writer of ours is refused, and an unusable file is turned
    // away before anything is written.
    BinaryFile guard(memoFile, OpenMode::ReadWrite, ShareMode::DenyWrite);
    layoutOf(guard, userDirectory);

    const std::filesystem::path backupFile = memoBackupPath(memoFile);
    copyFile(memoFile, backupFile);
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

    std::vector<std::uint8_t> block(kMergeBlockSize);
    replaceAtomically(memoFile, [&](BinaryFile& out) {
        copyInBlocks(backup, 0, before.pathEnd, out, 0, block);
        out.writeAt(before.pathEnd, kMergedShowHeader);
        const std::uint64_t rest = backup.length() - before.showHeaderEnd;
        copyInBlocks(backup, before.showHeaderEnd, rest, out, after.showHeaderEnd, block);
        copyInBlocks(scratch, 0, scratch.length(), out, after.showHeaderEnd + rest, block);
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
