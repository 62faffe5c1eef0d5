#pragma once
// Positioned binary file access. Reads either deliver every byte asked for or throw a
// FileError naming the file and the offset; a read past the end is FileErrorKind::PastEnd,
// never undefined. The first view loads the whole file into memory once, so that the format
// code's thousands of tiny reads cost memory speed rather than a system call each. The copy is our
// own: another program that shortens the file under us cannot take the bytes away, it only makes
// the copy older than the file. A file read through once may be mapped instead (mapWhenLoaded),
// which saves the copy; its owner then asks whether it was read whole (requireReadWhole).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileBuffer.h"
#include "platform/FileError.h"

namespace qb {

enum class OpenMode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write; never created
    Create,     // created, or emptied when it exists (never through a symbolic link); read and write
    CreateNew,  // created; fails when anything (a file, a link, a directory) has the name
};

enum class ShareMode {
    Shared,     // other programs may write too
    DenyWrite,  // an exclusive advisory lock: a second DenyWrite opener fails with AccessDenied
};

class FileCopy;

// How long a file of a kind may be before it is refused unread: far above any real file of the
// kind, so that a file that is none (a disk image, a sparse file of gigabytes) cannot take the
// memory. what names the kind in the message ("a mail store").
struct SizeLimit {
    std::uint64_t bytes = 0;
    const char* what = "";
};

class BinaryFile {
public:
    BinaryFile() = default;
    // Only a regular file is opened: the open cannot wait (for a writer of a named pipe, a
    // device), and a directory, pipe, device or socket is refused (BadName) with a message that
    // names it. A file longer than limit is refused (TooLarge) before anything is read.
    BinaryFile(const std::filesystem::path& path, OpenMode mode, ShareMode share = ShareMode::Shared,
               std::optional<SizeLimit> limit = std::nullopt);
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::uint64_t length() const { return length_; }

    // Reads exactly out.size() bytes at offset, or throws (PastEnd when the file is shorter).
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // Reads up to out.size() bytes at offset; returns how many lay inside the file.
    std::size_t readSomeAt(std::uint64_t offset, std::span<std::uint8_t> out) const;
    std::vector<std::uint8_t> readBytes(std::uint64_t offset, std::size_t count) const;
    std::uint8_t readByte(std::uint64_t offset) const;
    // Little-endian unsigned values of 2, 3 and 4 bytes.
    std::uint32_t readU16(std::uint64_t offset) const;
    std::uint32_t readU24(std::uint64_t offset) const;
    std::uint32_t readU32(std::uint64_t offset) const;
    // A view of bytes inside the file, valid until the next write or close. Throws when the
    // range does not lie inside the file. Loads the whole file (see above); reads after that are
    // served from it too.
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t count) const;
    // For a file opened for reading: the first view maps the file rather than copying it (see
    // FileBuffer), where the system can; a file it cannot map is copied as before.
    void mapWhenLoaded() { mapWhenLoaded_ = !writable_; }
    // Throws FileError (Io) when the file lost bytes under its mapping since it was loaded
    // (another program shortened it): what was read of them were zero bytes, not the file's.
    void requireReadWhole() const;

    // Writes every byte or throws; the file grows when the write reaches past its end.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    void writeAt(std::uint64_t offset, std::string_view data);
    void truncate(std::uint64_t newLength);
    // Forces the written bytes to the device.
    void flush();
    // Asks the system to start writing the bytes of the range to the device now, without
    // waiting for them: a long write then overlaps its flush. A hint only; flush still makes
    // them durable and reports what failed.
    void startWriteBack(std::uint64_t offset, std::uint64_t count) const;
    // Writes count bytes of from, starting at fromOffset, into this file at toOffset without
    // bringing them into the program: the system copies them from file to file
    // (copy_file_range). Returns false, having written nothing, where that cannot be done: a
    // file system that does not copy between the two files, a file whose bytes are loaded (they
    // are the ones that must be written, or that must follow the write), while the system copy
    // is turned off (allowSystemCopy) or file operations are recorded (the record holds the bytes
    // written). Throws FileError like writeAt; PastEnd when from ends first.
    bool copyInSystem(const BinaryFile& from, std::uint64_t fromOffset, std::uint64_t toOffset,
                      std::uint64_t count);
    // A test hook: off, copyInSystem always declines, as on a file system that cannot copy.
    static void allowSystemCopy(bool on);
    void close();

    // Device and inode of the open file, and its size and modification time as the system
    // sees them now (another program may have changed it since it was opened).
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        // When the file was made, where the file system keeps it (0 where not): unlike the
        // device and inode, which a file made after this one was removed may take over, it
        // tells the two apart.
        std::int64_t bornNs = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity identity() const;
    // The identity at the start of a read, and whether the bytes read from then on stand for the
    // file for as long as it keeps that identity: its last change lies further back than a file
    // system's clock may blur two changes into one time (see FileCopy).
    struct ReadStart {
        Identity identity;
        bool settled = false;
    };
    ReadStart startRead() const;
    // True when the file's bytes are loaded into memory (read whole, or adopted from a copy).
    bool holdsBytes() const { return loaded_; }
    // The same by name, without opening the file: nothing when nothing has the name.
    static std::optional<Identity> identityOf(const std::filesystem::path& path);

    // The identity the loaded bytes were read with, when they are settled (see FileCopy): while
    // the file keeps it, it still holds them. Nothing otherwise.
    std::optional<Identity> settledIdentity() const {
        return loaded_ && copySettled_ ? copyIdentity_ : std::nullopt;
    }

    // Hands the loaded bytes over (see FileCopy); reads are positioned reads again after it.
    // An empty copy when nothing is loaded.
    FileCopy releaseCopy();
    // Takes the bytes of a copy released by an earlier BinaryFile of this file instead of
    // reading them (KeptFile decides when it may), when the open file has the identity the copy
    // stands for; returns whether it did. The copy is used up either way.
    bool adoptCopy(FileCopy&& copy);

private:
    // Loads the whole file into memory, once.
    void load() const;
    void keepCopy(std::uint64_t offset, std::span<const std::uint8_t> data);
    void dropCopy();
    // Before and after a write of ours to a loaded file: the copy goes on standing for the
    // file only while nobody else changes it.
    void beforeWrite();
    void afterWrite();

    int fd_ = -1;
    std::string path_;
    bool writable_ = false;
    mutable std::uint64_t length_ = 0;  // follows a file found shorter when it is loaded
    mutable FileBuffer copy_;           // the file's bytes once loaded
    mutable bool loaded_ = false;
    // What the file is while the copy holds exactly its bytes; nothing when that is not known.
    mutable std::optional<Identity> copyIdentity_;
    mutable bool copySettled_ = false;
    bool mapWhenLoaded_ = false;
};

// The bytes of a file as a BinaryFile held them, and the identity of the file they are. A copy
// stands for the file while the file keeps that identity, provided no change can have kept it:
// a change within the granularity of the file system's timestamps keeps the modification time,
// so a copy of a file modified just before it was read is not settled, nor is one our own writes
// made (their time is now). Settled copies may be reused as they are; the others only by a caller
// that holds the file against other writers of ours.
class FileCopy {
public:
    FileCopy() = default;

    // True when the copy holds no bytes (nothing was loaded).
    bool empty() const { return !buffer_.data(); }
    std::span<const std::uint8_t> bytes() const {
        return {buffer_.data(), static_cast<std::size_t>(length_)};
    }
    // Nothing when the bytes cannot stand for the file (it changed while they were read).
    const std::optional<BinaryFile::Identity>& identity() const { return identity_; }
    bool settled() const { return settled_; }
    // True when the bytes are a mapping of the file, which may not be written.
    bool isMapping() const { return buffer_.isMapping(); }
    // True when the file the path names now has the identity this copy stands for.
    bool matches(const std::filesystem::path& path) const;

private:
    friend class BinaryFile;
    FileBuffer buffer_;
    std::uint64_t length_ = 0;
    std::optional<BinaryFile::Identity> identity_;
    bool settled_ = false;
};

}  // namespace qb
