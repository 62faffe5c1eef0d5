#include "pilot/MemoMerge.h"

#include <array>
#include <cstring>
#include <vector>

#include "pilot/GatheredWriter.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFilePaths.h"
#include "pilot/format/MergedLayout.h"
#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/KeptFile.h"
#include "platform/SizeLimits.h"

namespace qb::pilot {

namespace {

// How much of the memo file one read brings back when its bytes must be compared.
constexpr std::size_t kCompareBlockSize = 1024 * 1024;

// True when the memo file is still the one whose bytes were read: same file under its name, same
// size and time, and the same bytes. Bytes read well after the file's last change (settled, see
// FileCopy) are the file's for as long as it keeps that identity: any later change would have
// given it a later time. Only bytes of a file changed just before they were read (by us, or
// within the file system's time granularity, which keeps the time) are compared with the file.
bool unchangedSince(const BinaryFile& memo, const BinaryFile::Identity& before) {
    faults::check("recheck", memo.path());
    if (memo.identity() != before) return false;
    try {
        const BinaryFile now(memo.path(), OpenMode::Read);
        if (now.identity() != before) return false;
        if (memo.settledIdentity() == before) return true;
        const ByteView read = bytesOf(memo);
        std::vector<std::uint8_t> block(kCompareBlockSize);
        for (std::uint64_t offset = 0; offset < read.size(); offset += block.size()) {
            const std::size_t n = now.readSomeAt(offset, block);
            if (n == 0 || std::memcmp(block.data(), read.data() + offset, n) != 0) return false;
        }
        return true;
    } catch (const FileError&) {
        return false;  // gone, or renamed away
    }
}

}  // namespace

MemoFileLayout mergeMemoFile(const std::filesystem::path& memoFile, std::string_view userDirectory,
                             const std::filesystem::path& scratchFile, std::uint32_t recordCount,
                             KeptFile* kept,
                             const std::function<void(const BinaryFile::Identity&)>& beforeRename) {
    // A memo file that is a symbolic link stays one: the file it names is the one replaced.
    const std::filesystem::path realFile = linkTarget(memoFile);
    // Held to the end: a second writer of ours is refused, and an unusable file is turned away
    // before anything is written. Its bytes, read once here, are what the new file is made of.
    bool sound = false;
    BinaryFile memo = kept ? kept->openForWriting(realFile, ShareMode::DenyWrite, &sound)
                           : BinaryFile(realFile, OpenMode::ReadWrite, ShareMode::DenyWrite, kMemoFileLimit);
    const MemoFileLayout before = sound ? readMemoFileLayout(bytesOf(memo), userDirectory, memo.path())
                                        : readUsableMemoFile(memo, userDirectory);
    const BinaryFile::Identity identity = memo.identity();
    MemoFileLayout after = mergedLayout(before, recordCount, memo.path());

    // The backup is a second name for the file as it is: the rename below leaves it holding
    // the old contents, at no cost, until the merge has gone through.
    const std::filesystem::path backupFile = memoBackupPath(memoFile);
    removeLeftoverTemporaries(realFile);
    clearFixedName(backupFile);
    linkOrCopy(realFile, backupFile);
    // Opened after the backup: a missing scratch file leaves the backup behind like any later failure.
    BinaryFile scratch(scratchFile, OpenMode::Read);

    const std::array<std::uint8_t, 3> count = fieldCountBytes(after.fieldCount);

    std::vector<std::uint8_t> batch(kMergeBatchSize);
    BinaryFile::Identity newFile;
    replaceAtomically(
        realFile,
        [&](BinaryFile& out) {
            GatheredWriter writer(out, batch, kMergeBlockSize);
            writer.copyInBlocks(memo, 0, before.pathEnd);
            writer.append(kMergedShowHeader);
            writer.copyInBlocks(memo, before.showHeaderEnd, memo.length() - before.showHeaderEnd);
            writer.copyInBlocks(scratch, 0, scratch.length());
            writer.flush();
            out.writeAt(after.countOffset, std::span<const std::uint8_t>(count));
            newFile = out.identity();
        },
        [&] {
            // Another program's edit made while we copied would be undone by the rename.
            if (!unchangedSince(memo, identity))
                throw FileError(
                    FileErrorKind::AccessDenied, memo.path(), std::nullopt,
                    memo.path() +
                        " was changed by another program while the new memos were added to it; it "
                        "was left as that program wrote it");
            if (beforeRename) beforeRename(newFile);
        });

    memo.close();
    scratch.close();
    // The merge is done: a scratch file or backup that cannot be deleted changes nothing, and
    // the next merge clears the names before it uses them (clearFixedName).
    (void)removeFile(scratchFile);
    (void)removeFile(backupFile);
    return after;
}

}  // namespace qb::pilot
