#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FaultInjection.h"

namespace qb {

namespace {

FileError pastEnd(const std::string& path, std::uint64_t offset, std::size_t count, std::uint64_t length) {
    return FileError(FileErrorKind::PastEnd, path, offset,
                     "read of " + std::to_string(count) + " bytes at offset " + std::to_string(offset) +
                         " lies beyond the end of " + path + " (length " + std::to_string(length) + ")");
}

}  // namespace

BinaryFile::BinaryFile(const std::filesystem::path& path, OpenMode mode, ShareMode share)
    : path_(path.string()) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::Read: flags |= O_RDONLY; break;
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
        case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    }
    writable_ = mode != OpenMode::Read;
    if (path_.empty()) throw FileError(FileErrorKind::BadName, path_, std::nullopt, "empty file name");
    if (mode == OpenMode::CreateNew || mode == OpenMode::Create) faults::check("create", path_);
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0) {
        const int err = errno;
        if (err == EEXIST)
            throw FileError(FileErrorKind::AlreadyExists, path_, std::nullopt,
                            "cannot create " + path_ + ": something else already has that name");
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
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw FileError(FileErrorKind::BadName, path_, std::nullopt, path_ + " is a directory");
    }
    if (share == ShareMode::DenyWrite && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        throw fileErrorFromErrno(err, path_, std::nullopt, "cannot lock");
    }
    if (mode == OpenMode::Create && st.st_size != 0) {
        faults::check("truncate", path_);
        if (::ftruncate(fd_, 0) != 0) {
            const int err = errno;
            ::close(fd_);
            fd_ = -1;
            throw fileErrorFromErrno(err, path_, std::nullopt, "cannot empty");
        }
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
      copyCapacity_(std::exchange(other.copyCapacity_, 0)),
      loaded_(std::exchange(other.loaded_, false)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        writable_ = other.writable_;
        length_ = other.length_;
        copy_ = std::move(other.copy_);
        copyCapacity_ = std::exchange(other.copyCapacity_, 0);
        loaded_ = std::exchange(other.loaded_, false);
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
// gives fewer bytes: the length then follows what is really there.
void BinaryFile::load() const {
    if (loaded_) return;
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, std::nullopt, "read from a closed file " + path_);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(std::max<std::uint64_t>(length_, 1)));
    const std::size_t got = preadFully(fd_, bytes.get(), static_cast<std::size_t>(length_), 0, path_);
    copy_ = std::move(bytes);
    copyCapacity_ = std::max<std::uint64_t>(length_, 1);
    length_ = got;
    loaded_ = true;
}

std::size_t BinaryFile::readSomeAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, offset, "read from a closed file " + path_);
    if (offset >= length_ || out.empty()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
    if (loaded_) {
        std::memcpy(out.data(), copy_.get() + offset, count);
        return count;
    }
    return preadFully(fd_, out.data(), count, offset, path_);
}

void BinaryFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (readSomeAt(offset, out) != out.size()) throw pastEnd(path_, offset, out.size(), length_);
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
    return {copy_.get() + offset, count};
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
    if (loaded_) keepCopy(offset, data);
    if (offset + done > length_) length_ = offset + done;
}

// The loaded copy follows our own writes, growing by doubling so that appends stay cheap.
void BinaryFile::keepCopy(std::uint64_t offset, std::span<const std::uint8_t> data) {
    const std::uint64_t end = offset + data.size();
    if (end > copyCapacity_) {
        const std::uint64_t capacity = std::max(end, copyCapacity_ * 2);
        auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity));
        std::memcpy(bigger.get(), copy_.get(), static_cast<std::size_t>(length_));
        copy_ = std::move(bigger);
        copyCapacity_ = capacity;
    }
    // A write that starts beyond the end leaves a hole, which reads as zero bytes.
    if (offset > length_) std::memset(copy_.get() + length_, 0, static_cast<std::size_t>(offset - length_));
    std::memcpy(copy_.get() + offset, data.data(), data.size());
}

void BinaryFile::dropCopy() {
    copy_.reset();
    copyCapacity_ = 0;
    loaded_ = false;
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
    length_ = newLength;
}

void BinaryFile::flush() {
    if (fd_ < 0) return;
    faults::check("flush", path_);
    if (::fsync(fd_) != 0) throw fileErrorFromErrno(errno, path_, std::nullopt, "cannot flush");
}

BinaryFile::Identity BinaryFile::identity() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        throw fileErrorFromErrno(fd_ < 0 ? EBADF : errno, path_, std::nullopt, "cannot examine");
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void BinaryFile::close() {
    dropCopy();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace qb
