/*
 * Chains two text searches over users.dat to locate a single byte.
 */
#include "pilot/format/MemoConduit.h"

namespace qb::pilot {

std::optional<std::uint64_t> findMemoConduitAction(ByteView usersDat, std::string_view directory) {
    const auto at = findBytes(usersDat, directory);
    if (!at) return std::nullopt;
    const auto tag = findBytes(usersDat, "omem", *at + directory.size() + 2);
    // A tag at offset 96 of 100 bytes has no byte behind it.
    if (!tag || *tag + 4 >= usersDat.size()) return std::nullopt;
    return *tag + 4;
}

}  // namespace qb::pilot
