#pragma once
// The Memo Pad conduit entry of a user in users.dat, found by text search: the first
// occurrence of the user's directory name (exact case), then the first "omem" from 2 bytes
// after its end; the byte right after "omem" is the conduit's action.

#include <cstdint>
#include <optional>
#include <string_view>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

enum class MemoConduitAction : std::uint8_t {
    Synchronize = 0,
    DesktopOverwritesPilot = 1,
};

// Offset of the action byte, or nothing when the directory name does not occur, no "omem"
// follows it, or the file ends right after "omem" (there is no byte to read or write).
std::optional<std::uint64_t> findMemoConduitAction(ByteView usersDat, std::string_view directory);

}  // namespace qb::pilot
