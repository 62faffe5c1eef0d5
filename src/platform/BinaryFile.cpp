#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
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
        case OpenMode::Create: flags |= O_RDWR | O_CREAT; break;
    }
    writable_ = mode != OpenMode::Read;
    if (path_.empty()) throw FileError(FileErrorKind::BadName, path_, std::nullopt, "empty file name");
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0) {
        const int err = errno;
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
    unmap();
    if (fd_ >= 0) ::close(fd_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      writable_(other.writable_),
      length_(other.length_),
      map_(std::exchange(other.map_, nullptr)),
      mapLength_(std::exchange(other.mapLength_, 0)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        writable_ = other.writable_;
        length_ = other.length_;
        map_ = std::exchange(other.map_, nullptr);
        mapLength_ = std::exchange(other.mapLength_, 0);
    }
    return *this;
}

void BinaryFile::unmap() const {
    if (map_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(map_), mapLength_);
        map_ = nullptr;
        mapLength_ = 0;
    }
}

// Maps the whole file as it is now. Writes go through pwrite, which the shared mapping sees
// at once, so the mapping only has to follow the file when it grows.
void BinaryFile::remap() const {
    unmap();
    if (length_ == 0) return;
    void* p = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return;  // reads fall back to pread
    map_ = static_cast<const std::uint8_t*>(p);
    mapLength_ = length_;
}

std::size_t BinaryFile::readSomeAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (fd_ < 0) throw FileError(FileErrorKind::Io, path_, offset, "read from a closed file " + path_);
    if (offset >= length_ || out.empty()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
    if (mapLength_ < offset + count) remap();
    if (mapLength_ >= offset + count) {
        std::memcpy(out.data(), map_ + offset, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileErrorFromErrno(errno, path_, offset + done, "cannot read");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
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
    if (mapLength_ < offset + count) remap();
    if (mapLength_ < offset + count)
        throw FileError(FileErrorKind::Io, path_, offset, "cannot map " + path_);
    return {map_ + offset, count};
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
            // Whatever reached the file counts towards its length.
            if (offset + done > length_) length_ = offset + done;
            throw fileErrorFromErrno(err, path_, offset + done, "cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (offset + done > length_) length_ = offset + done;
}

void BinaryFile::writeAt(std::uint64_t offset, std::string_view data) {
    writeAt(offset, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

void BinaryFile::truncate(std::uint64_t newLength) {
    if (fd_ < 0 || !writable_)
        throw FileError(FileErrorKind::AccessDenied, path_, newLength, "cannot truncate " + path_);
    faults::check("truncate", path_);
    unmap();
    if (::ftruncate(fd_, static_cast<off_t>(newLength)) != 0)
        throw fileErrorFromErrno(errno, path_, newLength, "cannot truncate");
    length_ = newLength;
}

void BinaryFile::flush() {
    if (fd_ < 0) return;
    faults::check("flush", path_);
    if (::fsync(fd_) != 0) throw fileErrorFromErrno(errno, path_, std::nullopt, "cannot flush");
}

void BinaryFile::close() {
    unmap();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace qb
