#pragma once
// Memory for a file's bytes: our own copy, or the file mapped for reading.
//
// A copy costs a page fault per page when the read fills it, and the system sets every fresh
// page to zero before the read overwrites it; for a store of 16 MiB that costs more than the
// read itself. A large copy is therefore asked for in huge pages where the system has them, and
// room that is never written costs nothing.
//
// A mapping costs neither: the bytes are the system's cached pages of the file, shared with no
// writer (private, read only). Its risk is a file that another program shortens while it is
// mapped: a read of a page past the new end would end the process (SIGBUS). A guard catches
// that fault for the pages of our mappings, puts a page of zero bytes in the lost page's place
// and notes the loss (lostPages), so that the read goes on and its owner refuses what it read.
// The bytes a writer changes in the file meanwhile show through, as they would reach a copy
// that was still being read.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qb {

class FileBuffer {
public:
    FileBuffer() = default;
    // Room for capacity bytes (at least one), not set to any value.
    explicit FileBuffer(std::size_t capacity);
    // The first length bytes of the open file fd, mapped for reading (see above); nothing when
    // the system cannot map it (the caller then copies it). The bytes may not be written.
    static std::optional<FileBuffer> mapped(int fd, std::size_t length);
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    // True for a mapping of a file, whose bytes are read only.
    bool isMapping() const { return guardSlot_ >= 0; }
    // True when a page of the mapping was lost since it was made (the file was shortened under
    // it, or the device failed to give it), and reads of it gave zero bytes.
    bool lostPages() const;
    // Tells the address sanitizer, where it runs, that only the first used bytes hold data, so
    // that a read past them is caught as it would be past a buffer of exactly that size.
    void markUsed(std::size_t used) const;

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    void* mapping_ = nullptr;  // set when the room is a mapping of its own rather than heap
    std::size_t mappingLength_ = 0;
    int guardSlot_ = -1;  // the guard's record of a file mapping
};

}  // namespace qb
