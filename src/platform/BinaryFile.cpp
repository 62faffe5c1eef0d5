#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/FaultInjection.h"
#include "platform/FileOpLog.h"

namespace qb {

namespace {

FileError pastEnd(const std::string& path, std::uint64_t offset, std::size_t count, std::uint64_t length) {
    return FileError(FileErrorKind::PastEnd, path, offset,
                     "read of " + std::to_string(count) + " bytes at offset " + std::to_string(offset) +
                         " lies beyond the end of " + path + " (length " + std::to_string(length) + ")");
}

// How far back a file's modification time must lie before a copy read after it counts as
// settled: file systems stamp changes with a clock that advances in ticks (whole seconds, even
// two, on some), and two changes within one tick leave the same time.
constexpr std::int64_t kTimestampBlurNs = 2'000'000'000;

std::int64_t wallClockNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t nanoseconds(const struct statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The identity of the file at path relative to dirfd (AT_EMPTY_PATH: of dirfd itself); false
// with errno set when it cannot be examined.
bool examine(int dirfd, const char* path, int flags, BinaryFile::Identity& out) {
    struct statx sx {};
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        out = {static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino,
               sx.stx_size, nanoseconds(sx.stx_mtime),
               (sx.stx_mask & STATX_BTIME) ? nanoseconds(sx.stx_btime) : 0};
        return true;
    }
    if (errno != ENOSYS) return false;
    // A kernel without statx: the same facts but the birth time.
    struct stat st {};
    const int result = (flags & AT_EMPTY_PATH) ? ::fstat(dirfd, &st) : ::stat(path, &st);
    if (result != 0) return false;
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
           static_cast<std::uint64_t>(st.st_size),
           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, 0};
    return true;
}

// What a file that is not a regular one is, for the message that refuses it.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Room for a file's bytes and for some growth: a copy may be handed on to a writer that appends,
// and room that is never written costs nothing in a large buffer.
std::size_t roomFor(std::uint64_t length) {
    return static_cast<std::size_t>(length + std::max<std::uint64_t>(length / 4, 64 * 1024));
}

}  // namespace

BinaryFile::BinaryFile(const std::filesystem::path& path, OpenMode mode, ShareMode share,
                       std::optional<SizeLimit> limit)
    : path_(path.string()) {
    // Never waits in the open: a named pipe would hold the run (and the lock it holds) for good.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case OpenMode::Read: flags |= O_RDONLY; break;
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
        case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    }
    writable_ = mode != OpenMode::Read;
    if (path_.empty()) throw FileError(FileErrorKind::BadName, path_, std::nullopt, "empty file name");
    if (mode == OpenMode::CreateNew || mode == OpenMode::Create)
        faults::check("create", path_);
    else
        faults::checkRead("open", path_);
    struct stat before {};
    const bool created = (mode == OpenMode::CreateNew || (mode == OpenMode::Create && fileops::recording() &&
                                                          ::lstat(path_.c_str(), &before) != 0));
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0) {
        const int err = errno;
        if (err == EEXIST)
            throw FileError(FileErrorKind::AlreadyExists, path_, std::nullopt,
                            "cannot create " + path_ + ": something else already has that name");
        // A socket (or a device without its driver) cannot be opened at all.
        if (struct stat special{}; err == ENXIO && ::stat(path_.c_str(), &special) == 0)
            throw FileError(FileErrorKind::BadName, path_, std::nullopt,
                            path_ + " is " + kindOf(special.st_mode));
        if (err == ELOOP)
            throw FileError(FileErrorKind::AlreadyExists, path_, std::nullopt,
                            "will not write " + path_ + ": a symbolic link stands there");
        // A missing directory on the way is reported apart from a missing file.
        if (err == ENOENT && path.has_parent_path() && !std::filesystem::is_directory(path.parent_path()))
            throw FileError(FileErrorKind::PathNotFound, path_, std::nullopt, "path not found: " + path_);
        throw fileErrorFromErrno(err, path_, std::nullopt, "cannot open");
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw fileErrorFromErrno(err, path_, std::nullopt, "cannot examine");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw FileError(FileErrorKind::BadName, path_, std::nullopt, path_ + " is " + kindOf(st.st_mode));
    }
    if (limit && static_cast<std::uint64_t>(st.st_size) > limit->bytes) {
        ::close(fd_);
        fd_ = -1;
        throw FileError(FileErrorKind::TooLarge, path_, std::nullopt,
                        path_ + " is " + std::to_string(st.st_size) + " bytes long, more than " +
                            limit->what + " can be (" + sizeText(limit->bytes) + "); it was not read");
    }
    if (share == ShareMode::DenyWrite && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw fileErrorFromErrno(err, path_, std::nullopt, "cannot lock");
    }
    if (created) fileops::note(fileops::Kind::Create, path_);
    if (mode == OpenMode::Create && st.st_size != 0) {
        faults::check("truncate", path_);
        if (::ftruncate(fd_, 0) != 0) {
            const int err = errno;
            ::close(fd_);
            fd_ = -1;
            throw fileErrorFromErrno(err, path_, std::nullopt, "cannot empty");
        }
        fileops::note(fileops::Kind::Truncate, path_, std::string(), 0);
        st.st_size = 0;
    }
    length_ = static_cast<std::uint64_t>(st.st_size);
}

BinaryFile::~BinaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      writable_(other.writable_),
      length_(other.length_),
      copy_(std::move(other.copy_)),
      loaded_(std::exchange(other.loaded_, false)),
      copyIdentity_(std::exchange(other.copyIdentity_, std::nullopt)),
      copySettled_(other.copySettled_),
      mapWhenLoaded_(other.mapWhenLoaded_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        writable_ = other.writable_;
        length_ = other.length_;
        copy_ = std::move(other.copy_);
        loaded_ = std::exchange(other.loaded_, false);
        copyIdentity_ = std::exchange(other.copyIdentity_, std::nullopt);
        copySettled_ = other.copySettled_;
        mapWhenLoaded_ = other.mapWhenLoaded_;
    }
    return *this;
}

namespace {

// pread until count bytes are in or the file ends; returns how many came.
std::size_t preadFully(int fd, std::uint8_t* out, std::size_t count, std::uint64_t offset,
                       const std::string& path) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileErrorFromErrno(errno, path, offset + done, "cannot read");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

// The whole file in one read. A file that another program shortened since it was opened
// gives fewer bytes: the length then follows what is really there. The copy stands for the
// file (see FileCopy) when the file kept its identity all through the read.
void BinaryFile::load() const {
    if (loaded_) return;
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, std::nullopt, "read from a closed file " + path_);
    faults::checkRead("read", path_);
    const ReadStart start = startRead();
    const Identity& before = start.identity;
    std::size_t got = 0;
    std::optional<FileBuffer> mapping;
    // Mapped, no more than the file holds now: a page past its end would be lost at once.
    if (mapWhenLoaded_)
        mapping = FileBuffer::mapped(fd_, static_cast<std::size_t>(std::min(length_, before.size)));
    if (mapping) {
        got = static_cast<std::size_t>(std::min(length_, before.size));
        copy_ = std::move(*mapping);
    } else {
        FileBuffer bytes(roomFor(length_));
        got = preadFully(fd_, bytes.data(), static_cast<std::size_t>(length_), 0, path_);
        copy_ = std::move(bytes);
    }
    copy_.markUsed(got);
    const bool whole = got == length_ && before.size == length_ && identity() == before;
    length_ = got;
    loaded_ = true;
    copyIdentity_ = whole ? std::optional(before) : std::nullopt;
    copySettled_ = whole && start.settled;
}

BinaryFile::ReadStart BinaryFile::startRead() const {
    const std::int64_t started = wallClockNs();
    const Identity now = identity();
    return {now, now.modifiedNs + kTimestampBlurNs < started};
}

void BinaryFile::requireReadWhole() const {
    if (loaded_ && copy_.lostPages())
        throw FileError(FileErrorKind::Io, path_, std::nullopt,
                        path_ +
                            " was shortened by another program while it was read: what was read of it "
                            "after its new end were zero bytes, not the file's");
}

std::size_t BinaryFile::readSomeAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, offset, "read from a closed file " + path_);
    if (offset >= length_ || out.empty()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
    if (loaded_) {
        std::memcpy(out.data(), copy_.data() + offset, count);
        return count;
    }
    faults::checkRead("read", path_);
    return preadFully(fd_, out.data(), count, offset, path_);
}

void BinaryFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (readSomeAt(offset, out) == out.size()) return;
    // A read that came up short before the file was loaded met an end that another program
    // moved since the open: the message gives the length the file has now.
    std::uint64_t length = length_;
    struct stat st {};
    if (!loaded_ && ::fstat(fd_, &st) == 0) length = std::min(length, static_cast<std::uint64_t>(st.st_size));
    throw pastEnd(path_, offset, out.size(), length);
}

std::vector<std::uint8_t> BinaryFile::readBytes(std::uint64_t offset, std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    readAt(offset, bytes);
    return bytes;
}

std::span<const std::uint8_t> BinaryFile::view(std::uint64_t offset, std::size_t count) const {
    if (offset > length_ || count > length_ - offset) throw pastEnd(path_, offset, count, length_);
    if (count == 0) return {};
    load();
    // The file may have turned out shorter than it was when opened.
    if (offset + count > length_) throw pastEnd(path_, offset, count, length_);
    return {copy_.data() + offset, count};
}

std::uint8_t BinaryFile::readByte(std::uint64_t offset) const {
    std::uint8_t b = 0;
    readAt(offset, {&b, 1});
    return b;
}

std::uint32_t BinaryFile::readU16(std::uint64_t offset) const {
    std::uint8_t b[2];
    readAt(offset, b);
    return static_cast<std::uint32_t>(b[0] | (b[1] << 8));
}

std::uint32_t BinaryFile::readU24(std::uint64_t offset) const {
    std::uint8_t b[3];
    readAt(offset, b);
    return static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16));
}

std::uint32_t BinaryFile::readU32(std::uint64_t offset) const {
    std::uint8_t b[4];
    readAt(offset, b);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void BinaryFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, offset, "write to a closed file " + path_);
    if (!writable_)
        throw FileError(FileErrorKind::AccessDenied, path_, offset, path_ + " is open for reading only");
    faults::check("write", path_);
    beforeWrite();
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            // Whatever reached the file counts towards its length; the copy is read afresh.
            if (offset + done > length_) length_ = offset + done;
            dropCopy();
            throw fileErrorFromErrno(err, path_, offset + done, "cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    fileops::noteWrite(path_, offset, data);
    if (loaded_) keepCopy(offset, data);
    if (offset + done > length_) length_ = offset + done;
    afterWrite();
}

// A copy that stood for the file goes on standing for it after our write only when nobody else
// changed the file since; it is then the file as we left it, which is not settled.
void BinaryFile::beforeWrite() {
    if (loaded_ && copyIdentity_ && identity() != *copyIdentity_) copyIdentity_.reset();
}

void BinaryFile::afterWrite() {
    if (!loaded_ || !copyIdentity_) return;
    copyIdentity_ = identity();
    copySettled_ = false;
}

// The loaded copy follows our own writes, growing by doubling so that appends stay cheap.
void BinaryFile::keepCopy(std::uint64_t offset, std::span<const std::uint8_t> data) {
    const std::uint64_t end = offset + data.size();
    if (end > copy_.capacity()) {
        FileBuffer bigger(static_cast<std::size_t>(std::max<std::uint64_t>(end, copy_.capacity() * 2ull)));
        std::memcpy(bigger.data(), copy_.data(), static_cast<std::size_t>(length_));
        copy_ = std::move(bigger);
    }
    copy_.markUsed(static_cast<std::size_t>(std::max(end, length_)));
    // A write that starts beyond the end leaves a hole, which reads as zero bytes.
    if (offset > length_) std::memset(copy_.data() + length_, 0, static_cast<std::size_t>(offset - length_));
    std::memcpy(copy_.data() + offset, data.data(), data.size());
}

void BinaryFile::dropCopy() {
    copy_ = FileBuffer();
    loaded_ = false;
    copyIdentity_.reset();
}

void BinaryFile::writeAt(std::uint64_t offset, std::string_view data) {
    writeAt(offset,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

void BinaryFile::truncate(std::uint64_t newLength) {
    if (fd_ < 0 || !writable_)
        throw FileError(FileErrorKind::AccessDenied, path_, newLength, "cannot truncate " + path_);
    faults::check("truncate", path_);
    dropCopy();
    if (::ftruncate(fd_, static_cast<off_t>(newLength)) != 0)
        throw fileErrorFromErrno(errno, path_, newLength, "cannot truncate");
    fileops::note(fileops::Kind::Truncate, path_, std::string(), newLength);
    length_ = newLength;
}

void BinaryFile::flush() {
    if (fd_ < 0) return;
    faults::check("flush", path_);
    if (!fileops::syncsPretended() && ::fsync(fd_) != 0)
        throw fileErrorFromErrno(errno, path_, std::nullopt, "cannot flush");
    fileops::note(fileops::Kind::Sync, path_);
}

void BinaryFile::startWriteBack(std::uint64_t offset, std::uint64_t count) const {
    if (fd_ < 0 || fileops::syncsPretended()) return;
    (void)::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(count),
                            SYNC_FILE_RANGE_WRITE);
}

namespace {

std::atomic<bool> systemCopyAllowed{true};

// A system copy is asked for in pieces of this size, each a file operation of its own for the
// fault counter, so that a long copy can be failed or cut between its pieces.
constexpr std::uint64_t kSystemCopyPiece = 8u << 20;

// True for the answers of copy_file_range that mean it cannot copy between these two files
// at all, rather than that the copy failed.
bool cannotCopyBetween(int err) {
    return err == ENOSYS || err == EXDEV || err == EINVAL || err == EOPNOTSUPP || err == ENOTSUP ||
           err == EBADF;
}

}  // namespace

void BinaryFile::allowSystemCopy(bool on) { systemCopyAllowed = on; }

bool BinaryFile::copyInSystem(const BinaryFile& from, std::uint64_t fromOffset, std::uint64_t toOffset,
                              std::uint64_t count) {
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, toOffset, "write to a closed file " + path_);
    if (!writable_)
        throw FileError(FileErrorKind::AccessDenied, path_, toOffset, path_ + " is open for reading only");
    if (from.fd_ < 0)
        throw FileError(FileErrorKind::Io, from.path_, fromOffset, "read from a closed file " + from.path_);
    if (!systemCopyAllowed || loaded_ || from.loaded_ || fileops::recording()) return false;
    if (fromOffset > from.length_ || count > from.length_ - fromOffset)
        throw pastEnd(from.path_, fromOffset, static_cast<std::size_t>(count), from.length_);
    faults::checkRead("read", from.path_);
    auto in = static_cast<loff_t>(fromOffset);
    auto out = static_cast<loff_t>(toOffset);
    std::uint64_t left = count;
    bool started = false;
    while (left > 0) {
        faults::check("write", path_);
        std::uint64_t piece = std::min(left, kSystemCopyPiece);
        while (piece > 0) {
            const ssize_t n = ::copy_file_range(from.fd_, &in, fd_, &out, static_cast<std::size_t>(piece), 0);
            if (n < 0) {
                const int err = errno;
                if (err == EINTR) continue;
                if (!started && cannotCopyBetween(err)) return false;
                if (static_cast<std::uint64_t>(out) > length_) length_ = static_cast<std::uint64_t>(out);
                throw fileErrorFromErrno(err, path_, static_cast<std::uint64_t>(out), "cannot write");
            }
            if (n == 0) {
                // The source ended early: another program shortened it since it was opened.
                if (static_cast<std::uint64_t>(out) > length_) length_ = static_cast<std::uint64_t>(out);
                struct stat st {};
                const std::uint64_t now =
                    ::fstat(from.fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : from.length_;
                throw pastEnd(from.path_, static_cast<std::uint64_t>(in), static_cast<std::size_t>(left),
                              std::min(now, from.length_));
            }
            started = true;
            piece -= static_cast<std::uint64_t>(n);
            left -= static_cast<std::uint64_t>(n);
        }
    }
    if (toOffset + count > length_) length_ = toOffset + count;
    return true;
}

BinaryFile::Identity BinaryFile::identity() const {
    Identity id;
    if (fd_ < 0 || !examine(fd_, "", AT_EMPTY_PATH, id))
        throw fileErrorFromErrno(fd_ < 0 ? EBADF : errno, path_, std::nullopt, "cannot examine");
    return id;
}

std::optional<BinaryFile::Identity> BinaryFile::identityOf(const std::filesystem::path& path) {
    Identity id;
    if (!examine(AT_FDCWD, path.c_str(), 0, id)) return std::nullopt;
    return id;
}

FileCopy BinaryFile::releaseCopy() {
    FileCopy copy;
    if (!loaded_) return copy;
    copy.buffer_ = std::move(copy_);
    copy.length_ = length_;
    // Bytes that a mapping lost stand for no file.
    copy.identity_ = copy.buffer_.lostPages() ? std::nullopt : copyIdentity_;
    copy.settled_ = copySettled_;
    dropCopy();
    return copy;
}

bool BinaryFile::adoptCopy(FileCopy&& copy) {
    FileCopy taken = std::move(copy);
    // A mapping's pages may not be written: the writer reads the file itself.
    if (fd_ < 0 || loaded_ || !taken.identity_ || taken.buffer_.isMapping() ||
        identity() != *taken.identity_ || taken.length_ != taken.identity_->size)
        return false;
    copy_ = std::move(taken.buffer_);
    length_ = taken.length_;
    loaded_ = true;
    copyIdentity_ = taken.identity_;
    copySettled_ = taken.settled_;
    return true;
}

bool FileCopy::matches(const std::filesystem::path& path) const {
    return identity_ && BinaryFile::identityOf(path) == identity_;
}

void BinaryFile::close() {
    dropCopy();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace qb
