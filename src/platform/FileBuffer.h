#pragma once
// Memory for a file's bytes kept in our own copy. Memory that was never touched costs a page
// fault per page when the read fills it, and for a store of 16 MiB those four thousand faults
// cost more than the read itself; a large buffer is therefore asked for in huge pages where the
// system has them, and room that is never written costs nothing.

#include <cstddef>
#include <cstdint>

namespace qb {

class FileBuffer {
public:
    FileBuffer() = default;
    // Room for capacity bytes (at least one), not set to any value.
    explicit FileBuffer(std::size_t capacity);
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    // Tells the address sanitizer, where it runs, that only the first used bytes hold data, so
    // that a read past them is caught as it would be past a buffer of exactly that size.
    void markUsed(std::size_t used) const;

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    void* mapping_ = nullptr;  // set when the room is a mapping of its own rather than heap
    std::size_t mappingLength_ = 0;
};

}  // namespace qb
