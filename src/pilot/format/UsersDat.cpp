#include "pilot/format/UsersDat.h"

#include <optional>

namespace qb::pilot {

namespace {

// A name length byte at offset, then the name, then a directory length byte and the
// directory. Returns the offset after the directory, or nothing when the entry is cut short.
std::optional<std::uint64_t> readEntry(ByteView data, std::uint64_t offset, std::vector<PilotUser>& out) {
    const auto nameLength = byteAt(data, offset);
    if (!nameLength) return std::nullopt;
    auto name = textAt(data, offset + 1, *nameLength);
    const std::uint64_t dirAt = offset + 1 + *nameLength;
    const auto dirLength = byteAt(data, dirAt);
    if (!name || !dirLength) return std::nullopt;
    auto directory = textAt(data, dirAt + 1, *dirLength);
    if (!directory) return std::nullopt;
    out.push_back({std::move(*name), std::move(*directory)});
    return dirAt + 1 + *dirLength;
}

}  // namespace

UsersDatList parseUsersDat(ByteView data) {
    UsersDatList list;
    const auto count = byteAt(data, 0);
    auto next = count ? readEntry(data, kFirstUserNameOffset, list.users) : std::nullopt;
    if (!next) {
        list.truncated = true;
        return list;
    }
    for (unsigned i = 1; i < *count; ++i) {
        const auto marker = findBytes(data, kUserMarker, *next);
        if (!marker) break;
        next = readEntry(data, *marker + 7, list.users);
        if (!next) {
            list.truncated = true;
            break;
        }
    }
    return list;
}

bool isPlainDirectoryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace qb::pilot
