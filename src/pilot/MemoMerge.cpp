#include "pilot/MemoMerge.h"

#include <xxhash.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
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

// How much of the memo file one read brings back when its held bytes are compared with it.
constexpr std::size_t kCompareBlockSize = 1024 * 1024;
// How much of the memo file is copied before it is handed to the disk.
constexpr std::uint64_t kWriteBackPiece = 4u << 20;

// A 128-bit digest of bytes given in order, however they are cut into pieces: two different
// contents give the same one with a chance of one in 2^128, which no edit of another program
// comes near (this guards against mistakes of other programs, not against an attacker, who could
// write the memo file as well).
class Digest {
public:
    Digest() : state_(XXH3_createState()) {
        if (!state_) throw std::bad_alloc();
        XXH3_128bits_reset(state_.get());
    }
    void add(ByteView bytes) { XXH3_128bits_update(state_.get(), bytes.data(), bytes.size()); }
    // Adds length bytes of file from offset, read through block.
    void add(const BinaryFile& file, std::uint64_t offset, std::uint64_t length,
             std::span<std::uint8_t> block) {
        while (length > 0) {
            const auto piece =
                block.first(static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size())));
            file.readAt(offset, piece);
            add(piece);
            offset += piece.size();
            length -= piece.size();
        }
    }
    bool operator==(const Digest& other) const {
        return XXH128_isEqual(XXH3_128bits_digest(state_.get()), XXH3_128bits_digest(other.state_.get())) !=
               0;
    }

private:
    struct Free {
        void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
    };
    std::unique_ptr<XXH3_state_t, Free> state_;
};

// What the merge read of the memo file: the bytes the new file is made of are either held
// (kept bytes, or a file loaded whole) or were seen once, in blocks, and only their digest kept.
struct MemoRead {
    BinaryFile::Identity identity;
    // Read long enough after the file's last change that any later change moves its time on.
    bool settled = false;
    std::optional<Digest> digest;  // of the whole file as it was read, when its bytes are not held
};

FileError changedByAnotherProgram(const BinaryFile& memo) {
    return FileError(FileErrorKind::AccessDenied, memo.path(), std::nullopt,
                     memo.path() +
                         " was changed by another program while the new memos were added to it; it was "
                         "left as that program wrote it");
}

// True when the memo file is still the one whose bytes were read: same file under its name, same
// size and time, and the same bytes. Bytes read well after the file's last change (settled, see
// FileCopy) are the file's for as long as it keeps that identity: any later change would have
// given it a later time. Only bytes of a file changed just before they were read (by us, or
// within the file system's time granularity, which keeps the time) are compared with the file:
// the held ones byte for byte, the ones seen in blocks by their digest.
bool unchangedSince(const BinaryFile& memo, const MemoRead& read, std::span<std::uint8_t> block) {
    faults::check("recheck", memo.path());
    if (memo.identity() != read.identity) return false;
    try {
        const BinaryFile now(memo.path(), OpenMode::Read);
        if (now.identity() != read.identity) return false;
        if (read.settled) return true;
        if (read.digest) {
            Digest digest;
            digest.add(now, 0, now.length(), block);
            return digest == *read.digest;
        }
        const ByteView held = bytesOf(memo);
        std::vector<std::uint8_t> compared(kCompareBlockSize);
        for (std::uint64_t offset = 0; offset < held.size(); offset += compared.size()) {
            const std::size_t n = now.readSomeAt(offset, compared);
            if (n == 0 || std::memcmp(compared.data(), held.data() + offset, n) != 0) return false;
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
    // before anything is written.
    bool sound = false;
    BinaryFile memo = kept ? kept->openForWriting(realFile, ShareMode::DenyWrite, &sound)
                           : BinaryFile(realFile, OpenMode::ReadWrite, ShareMode::DenyWrite, kMemoFileLimit);
    // The one block the merge reads and writes through, whatever the size of the file.
    std::vector<std::uint8_t> block(kMergeBatchSize);
    MemoRead read;
    MemoFileLayout before;
    std::vector<std::uint8_t> head;  // the bytes up to the end of the field count's three bytes
    if (memo.holdsBytes()) {
        // Kept bytes: the new file is made of them, and they are compared with the file at the end.
        before = sound ? readMemoFileLayout(bytesOf(memo), userDirectory, memo.path())
                       : readUsableMemoFile(memo, userDirectory);
        read.identity = memo.identity();
        read.settled = memo.settledIdentity() == read.identity;
        const ByteView bytes = bytesOf(memo);
        head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(before.countOffset + 3));
    } else {
        // Checked in one pass through the block; only the digest of what was read is kept.
        const BinaryFile::ReadStart start = memo.startRead();
        read.identity = start.identity;
        read.settled = start.settled;
        Digest& digest = read.digest.emplace();
        UsableMemoFile usable = readUsableMemoFileInBlocks(memo, userDirectory, block,
                                                           [&digest](ByteView bytes) { digest.add(bytes); });
        before = std::move(usable.layout);
        head = std::move(usable.head);
    }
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
    const ByteView headBytes(head);
    // Behind the rewritten header, the memo file from its field count's fourth byte on.
    const std::uint64_t restAt = before.countOffset + 3;
    const std::uint64_t restLength = memo.length() - restAt;

    BinaryFile::Identity newFile;
    replaceAtomically(
        realFile,
        [&](BinaryFile& out) {
            // The header from the bytes that were checked, the rest copied from the file (by the
            // system, where it can), then the new records.
            GatheredWriter writer(out, block, kMergeBlockSize);
            writer.append(headBytes.first(before.pathEnd));
            writer.append(kMergedShowHeader);
            writer.append(headBytes.subspan(before.showHeaderEnd, before.countOffset - before.showHeaderEnd));
            writer.append(std::span<const std::uint8_t>(count));
            const std::uint64_t restTo = writer.position();
            // In pieces, each handed to the disk as soon as it is copied: the flush below then
            // waits only for what the copy has not already written back.
            for (std::uint64_t done = 0; done < restLength;) {
                const std::uint64_t piece = std::min<std::uint64_t>(restLength - done, kWriteBackPiece);
                writer.copy(memo, restAt + done, piece);
                out.startWriteBack(restTo + done, piece);
                done += piece;
            }
            writer.copy(scratch, 0, scratch.length());
            writer.flush();
            // Copied from the file, the rest must be the bytes that were checked: a file changed
            // just before it was read may have changed again unseen, its time kept.
            if (read.digest && !read.settled) {
                Digest copied;
                copied.add(headBytes);
                copied.add(out, restTo, restLength, block);
                if (!(copied == *read.digest)) throw changedByAnotherProgram(memo);
            }
            newFile = out.identity();
        },
        [&] {
            // Another program's edit made while we copied would be undone by the rename.
            if (!unchangedSince(memo, read, block)) throw changedByAnotherProgram(memo);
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
