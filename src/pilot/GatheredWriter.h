#pragma once
// Writes a file front to back through one buffer: what it is given is gathered and goes out
// in one write call per full buffer (a buffer of whole pages keeps every write on page
// boundaries), while the input is still read in the merge's blocks. Long runs of another file
// can be copied by the system instead, without passing through the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qb {
class BinaryFile;
}

namespace qb::pilot {

class GatheredWriter {
public:
    // Writes to starting at offset 0. blockSize is the size of the pieces copyInBlocks reads.
    GatheredWriter(BinaryFile& to, std::span<std::uint8_t> buffer, std::size_t blockSize);

    // Where the next byte goes in the file.
    std::uint64_t position() const { return written_ + used_; }
    void append(std::span<const std::uint8_t> bytes);
    void append(std::string_view bytes);
    // Appends length bytes at offset of from, read in blocks of blockSize bytes (the last
    // holds the rest; a block that reaches past the end of the buffer is read in two parts).
    // Returns the number of blocks.
    std::size_t copyInBlocks(const BinaryFile& from, std::uint64_t offset, std::uint64_t length);
    // Appends length bytes at offset of from: copied by the system from file to file where it
    // can (BinaryFile::copyInSystem; what is gathered goes out first), else as copyInBlocks does.
    void copy(const BinaryFile& from, std::uint64_t offset, std::uint64_t length);
    // Writes what is gathered.
    void flush();

private:
    std::span<std::uint8_t> room(std::size_t count);

    BinaryFile& to_;
    std::span<std::uint8_t> buffer_;
    std::size_t blockSize_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

}  // namespace qb::pilot
