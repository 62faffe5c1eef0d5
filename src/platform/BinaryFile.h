#pragma once
// Positioned binary file access. Reads either deliver every byte asked for or throw a
// FileError naming the file and the offset; a read past the end is FileErrorKind::PastEnd,
// never undefined. Reads are served from a memory mapping that follows the file as it
// grows, so thousands of tiny reads cost memory speed rather than a system call each.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/FileError.h"

namespace qb {

enum class OpenMode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write; never created
    Create,     // created, or emptied when it exists; read and write
};

enum class ShareMode {
    Shared,     // other programs may write too
    DenyWrite,  // an exclusive advisory lock: a second DenyWrite opener fails with AccessDenied
};

class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(const std::filesystem::path& path, OpenMode mode, ShareMode share = ShareMode::Shared);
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
    // range does not lie inside the file.
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t count) const;

    // Writes every byte or throws; the file grows when the write reaches past its end.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    void writeAt(std::uint64_t offset, std::string_view data);
    void truncate(std::uint64_t newLength);
    // Forces the written bytes to the device.
    void flush();
    void close();

private:
    void remap() const;
    void unmap() const;

    int fd_ = -1;
    std::string path_;
    bool writable_ = false;
    std::uint64_t length_ = 0;
    mutable const std::uint8_t* map_ = nullptr;
    mutable std::uint64_t mapLength_ = 0;
};

}  // namespace qb
