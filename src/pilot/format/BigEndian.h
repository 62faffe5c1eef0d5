#pragma once
// Numbers as the Palm formats store them: most significant byte first. The Palm database and
// J-Pilot's change file are both written this way, whatever the machine.

#include <cstdint>
#include <optional>
#include <string>

#include "pilot/format/ByteView.h"
#include "pilot/format/PilotBytes.h"

namespace qb::pilot {

// The width-byte number at offset, or nothing when it does not lie whole inside the data.
inline std::optional<std::uint32_t> bigEndianAt(ByteView data, std::uint64_t offset, unsigned width) {
    return numberAt(data, offset, width, ByteOrder::MostFirst);
}

inline void appendBigEndian(std::string& out, std::uint32_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string bigEndian32(std::uint32_t value) {
    std::string out;
    appendBigEndian(out, value, 4);
    return out;
}

}  // namespace qb::pilot
