#pragma once
// What a merge makes of a memo file's header: the show header every merge leaves, and where the
// fields of the header stand once new records are appended behind the old ones.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pilot/format/MemoFileLayout.h"

namespace qb::pilot {

// Every merge leaves this show header: the counted string "0 0 0 0 1 X".
inline constexpr std::string_view kMergedShowHeader{
    "\x0B"
    "0 0 0 0 1 X"};

// The layout of a file laid out as before once its show header is the merged one and
// recordCount records follow its own: the field count (at its moved offset) grows by
// 6 x recordCount. Throws PilotFormatError naming path and the field count's offset when its
// three bytes cannot count that many fields.
MemoFileLayout mergedLayout(const MemoFileLayout& before, std::uint32_t recordCount,
                            const std::string& path = {});

// The three low bytes of a field count as the file stores them, low byte first (the fourth
// byte of the field is the file's own and stays).
std::array<std::uint8_t, 3> fieldCountBytes(std::uint32_t fieldCount);

}  // namespace qb::pilot
