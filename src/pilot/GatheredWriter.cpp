/*
 * Collects small appends in a buffer supplied by the caller and writes them to the target file in
 * order, a full buffer at a time. Long ranges of another file are copied by the system where it
 * can, otherwise through the same buffer. Bytes still in the buffer reach the file only through
 * flush.
 */
#include "pilot/GatheredWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/BinaryFile.h"

namespace qb::pilot {

// A block size of 0 is raised to 1, as copyInBlocks would otherwise never advance. The buffer must
// not be empty, for the same reason.
GatheredWriter::GatheredWriter(BinaryFile& to, std::span<std::uint8_t> buffer, std::size_t blockSize)
    : to_(to), buffer_(buffer), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

// May return less than asked for: with 96 bytes free, a request for 200 gets 96. The caller fills
// the span and adds its size to used_.
std::span<std::uint8_t> GatheredWriter::room(std::size_t count) {
    if (used_ == buffer_.size()) flush();
    return buffer_.subspan(used_, std::min(count, buffer_.size() - used_));
}

void GatheredWriter::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto into = room(bytes.size());
        std::memcpy(into.data(), bytes.data(), into.size());
        used_ += into.size();
        bytes = bytes.subspan(into.size());
    }
}

void GatheredWriter::append(std::string_view bytes) {
    append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::size_t GatheredWriter::copyInBlocks(const BinaryFile& from, std::uint64_t offset, std::uint64_t length) {
    std::size_t pieces = 0;
    for (std::uint64_t done = 0; done < length; ++pieces) {
        // A block that straddles the end of the buffer is read in two parts, so that every
        // write but the last fills the buffer and starts on a page boundary.
        auto left = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, length - done));
        while (left > 0) {
            const auto into = room(left);
            from.readAt(offset + done, into);
            used_ += into.size();
            done += into.size();
            left -= into.size();
        }
    }
    return pieces;
}

void GatheredWriter::copy(const BinaryFile& from, std::uint64_t offset, std::uint64_t length) {
    if (length == 0) return;
    // Buffered bytes go first, which also makes written_ the right target position. It is
    // unchanged if the system copy is refused, so the fallback starts from the beginning.
    flush();
    if (to_.copyInSystem(from, offset, written_, length)) {
        written_ += length;
        return;
    }
    copyInBlocks(from, offset, length);
}

void GatheredWriter::flush() {
    if (used_ == 0) return;
    to_.writeAt(written_, buffer_.first(used_));
    written_ += used_;
    used_ = 0;
}

}  // namespace qb::pilot
