#pragma once
// The header layout of a memopad.dat: where the stored path ends, the show header, the
// category table and the field count, found as the Pilot Desktop lays them out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/format/ByteView.h"

namespace qb::pilot {

// The stored path is searched for in the leading bytes of the file: this many, or as many as
// the counted string after the 4-byte version tag holds when that reaches further (a Palm
// Desktop in a deep folder stores a path of up to 260 characters).
inline constexpr std::size_t kStoredPathWindow = 200;
inline constexpr std::uint64_t kStoredPathOffset = 4;
// Bytes between the end of the category table and the field count.
inline constexpr std::uint64_t kBytesBeforeFieldCount = 34;
// The first record's text prefix lies this far behind the field count.
inline constexpr std::uint64_t kFirstTextAfterCount = 36;

struct MemoFileLayout {
    std::uint64_t pathEnd = 0;               // first byte after the stored path: the show header's prefix
    std::uint64_t showHeaderEnd = 0;         // first byte after the show header
    std::uint64_t countOffset = 0;           // offset of the 4-byte field count
    std::uint32_t fieldCount = 0;            // its low three bytes
    std::vector<std::string> categoryNames;  // long names, category 1 first

    std::uint64_t firstTextOffset() const { return countOffset + kFirstTextAfterCount; }
    bool operator==(const MemoFileLayout&) const = default;
};

// The text the stored path ends with: directory + "\memopad\memopad.dat".
std::string storedPathSuffix(std::string_view userDirectory);

// The bytes searched for the stored path: the first 200, or up to the end of the counted string
// at offset 4 when it ends later (never past the end of the data).
std::size_t storedPathWindow(ByteView data);

// Offset of the first byte after the first match of the stored path suffix within the window,
// matched without regard to letter case; nothing when it is not there.
std::optional<std::uint64_t> findStoredPathEnd(ByteView data, std::string_view userDirectory);

// The layout of the file, or PilotFormatError when the stored path is not in the window or the
// header runs past the end. path only names the file in the error.
MemoFileLayout readMemoFileLayout(ByteView data, std::string_view userDirectory,
                                  const std::string& path = {});

}  // namespace qb::pilot
