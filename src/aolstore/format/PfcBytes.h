#pragma once
// Bounded reads over the bytes of a PFC file. The file comes from outside: every read checks
// that its bytes lie inside the data and throws a PfcError (Truncated) naming what was being
// read when they do not. The bytes are a view (of a BinaryFile's copy, or of a fuzzer's
// input); nothing is copied, not even the file's name, which must outlive the view as the
// bytes must.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "aolstore/format/PfcError.h"
#include "platform/Prefetch.h"

namespace qb {
class BinaryFile;
}

namespace qb::pfc {

class PfcBytes {
public:
    explicit PfcBytes(std::span<const std::uint8_t> data, std::string_view name = {})
        : data_(data), name_(name) {}
    // The whole file as it is now; valid until the file is next written or closed.
    static PfcBytes of(const BinaryFile& file);

    std::uint64_t size() const { return data_.size(); }
    std::string name() const { return std::string(name_); }

    bool has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    // True when the bytes at offset are exactly the given ones (false when they run past the end).
    bool startsWith(std::uint64_t offset, std::string_view bytes) const {
        if (!has(offset, bytes.size())) return false;
        // A byte loop: the signatures compared are a few bytes, and this runs once per record.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (data_[offset + i] != static_cast<std::uint8_t>(bytes[i])) return false;
        return true;
    }

    std::uint8_t u8(std::uint64_t offset, const char* what) const {
        need(offset, 1, what);
        return data_[offset];
    }
    std::uint32_t u16(std::uint64_t offset, const char* what) const {
        need(offset, 2, what);
        return data_[offset] | (std::uint32_t{data_[offset + 1]} << 8);
    }
    std::uint32_t u24(std::uint64_t offset, const char* what) const {
        need(offset, 3, what);
        return data_[offset] | (std::uint32_t{data_[offset + 1]} << 8) |
               (std::uint32_t{data_[offset + 2]} << 16);
    }
    std::uint32_t u32(std::uint64_t offset, const char* what) const {
        need(offset, 4, what);
        return u24(offset, what) | (std::uint32_t{data_[offset + 3]} << 24);
    }
    std::span<const std::uint8_t> bytes(std::uint64_t offset, std::uint64_t count, const char* what) const {
        need(offset, count, what);
        return data_.subspan(offset, count);
    }
    std::string_view chars(std::uint64_t offset, std::uint64_t count, const char* what) const {
        const auto b = bytes(offset, count, what);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
    // Asks for the bytes at offset ahead of a read (a hint only; nothing past the end).
    void prefetch(std::uint64_t offset) const {
        if (offset < data_.size()) prefetchForReading(data_.data() + offset);
    }
    // The text of a fixed-width field: up to maxLength bytes, ending at the first NUL. A field cut
    // short by the end of the file gives the bytes that are there; none at all is an error.
    std::string text(std::uint64_t offset, std::size_t maxLength, const char* what) const;
    // The same as a view of the bytes.
    std::string_view textView(std::uint64_t offset, std::size_t maxLength, const char* what) const;

    [[noreturn]] void fail(PfcFault fault, std::uint64_t offset, const std::string& what) const;

private:
    void need(std::uint64_t offset, std::uint64_t count, const char* what) const {
        if (!has(offset, count)) truncated(offset, count, what);
    }
    [[noreturn]] void truncated(std::uint64_t offset, std::uint64_t count, const char* what) const;

    std::span<const std::uint8_t> data_;
    std::string_view name_;
};

}  // namespace qb::pfc
