#pragma once
// Checked reads of the numbers in a Pilot file. The Pilot Desktop's files (memopad.dat,
// users.dat) store them least significant byte first, the Palm formats (a Palm database,
// J-Pilot's change file) most significant first. A field that does not lie whole in the file is
// a PilotFormatError (PastEnd) that names the file, the field and its offset:
// "<file>: the <field> lies past the end of the file at offset N".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

enum class ByteOrder { LeastFirst, MostFirst };

// The width-byte (1 to 4) number at offset, or nothing when it does not lie whole in the data.
inline std::optional<std::uint32_t> numberAt(ByteView data, std::uint64_t offset, unsigned width,
                                             ByteOrder order = ByteOrder::LeastFirst) {
    if (offset > data.size() || width > data.size() - offset) return std::nullopt;
    const auto* at = data.data() + offset;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const unsigned byte = order == ByteOrder::LeastFirst ? width - 1 - i : i;
        value = (value << 8) | at[byte];
    }
    return value;
}

class PilotBytes {
public:
    // path names the file in the errors ("memopad.dat" when empty); it must outlive the reader.
    explicit PilotBytes(ByteView data, std::string_view path = {}, ByteOrder order = ByteOrder::LeastFirst)
        : data_(data), path_(path), order_(order) {}

    ByteView data() const { return data_; }
    std::uint64_t size() const { return data_.size(); }
    std::string_view path() const { return path_; }

    // The width-byte number of the field at offset; field is named in the error ("field count").
    std::uint32_t number(std::uint64_t offset, unsigned width, std::string_view field) const {
        const auto value = numberAt(data_, offset, width, order_);
        if (!value) pastEnd(offset, field);
        return *value;
    }
    std::uint8_t u8(std::uint64_t offset, std::string_view field) const {
        return static_cast<std::uint8_t>(number(offset, 1, field));
    }
    std::uint16_t u16(std::uint64_t offset, std::string_view field) const {
        return static_cast<std::uint16_t>(number(offset, 2, field));
    }
    std::uint32_t u24(std::uint64_t offset, std::string_view field) const { return number(offset, 3, field); }
    std::uint32_t u32(std::uint64_t offset, std::string_view field) const { return number(offset, 4, field); }

    [[noreturn]] void pastEnd(std::uint64_t offset, std::string_view field) const;
    [[noreturn]] void truncated(std::uint64_t offset, const std::string& what) const;
    [[noreturn]] void corrupt(std::uint64_t offset, const std::string& what) const;

private:
    ByteView data_;
    std::string_view path_;
    ByteOrder order_;
};

}  // namespace qb::pilot
