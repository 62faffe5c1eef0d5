/*
 * Works through a memo file's variable-length header from front to back, each offset built on the
 * one before it. A search that ignores letter case finds where the stored path ends; the show
 * header, the category table and the field count are then reached by stepping over counted
 * strings. A part that cannot be found or read ends in an exception, so a caller never gets a
 * half-filled layout.
 */
#include "pilot/format/MemoFileLayout.h"

#include <algorithm>

#include "pilot/format/CountedString.h"
#include "pilot/format/PilotBytes.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/Cp1252.h"

namespace qb::pilot {

std::string storedPathSuffix(std::string_view userDirectory) {
    return std::string(userDirectory) + "\\memopad\\memopad.dat";
}

std::size_t storedPathWindow(ByteView data) {
    std::uint64_t window = kStoredPathWindow;
    if (const auto path = readCountedPrefix(data, kStoredPathOffset))
        window = std::max(window, path->textEnd());
    // The length prefix may claim more text than the file holds, and data.first() in the search
    // needs a count within the data: a 120-byte file gives 120, not 200.
    return static_cast<std::size_t>(std::min<std::uint64_t>(window, data.size()));
}

std::optional<std::uint64_t> findStoredPathEnd(ByteView data, std::string_view userDirectory) {
    const std::string needle = storedPathSuffix(userDirectory);
    const ByteView window = data.first(storedPathWindow(data));
    const auto hit = std::search(
        window.begin(), window.end(), needle.begin(), needle.end(),
        [](std::uint8_t a, char b) { return toLowerCp1252(static_cast<char>(a)) == toLowerCp1252(b); });
    if (hit == window.end()) return std::nullopt;
    // With the directory "ABC" the suffix is 23 bytes long, so a match at offset 40 gives 63.
    return static_cast<std::uint64_t>(hit - window.begin()) + needle.size();
}

MemoFileLayout readMemoFileLayout(ByteView data, std::string_view userDirectory, const std::string& path) {
    const PilotBytes in(data, path);
    MemoFileLayout layout;
    const auto pathEnd = findStoredPathEnd(data, userDirectory);
    if (!pathEnd)
        throw corruptAt(path, 0,
                        "the stored path does not end with " + storedPathSuffix(userDirectory) +
                            " within the first " +
                            std::to_string(std::max(storedPathWindow(data), kStoredPathWindow)) + " bytes");
    layout.pathEnd = *pathEnd;

    const auto showHeader = readCountedPrefix(data, layout.pathEnd);
    if (!showHeader || showHeader->textEnd() > data.size())
        throw truncatedAt(path, layout.pathEnd, "the show header runs past the end of the file");
    layout.showHeaderEnd = showHeader->textEnd();

    const auto categoryCount = byteAt(data, layout.showHeaderEnd + 4);
    if (!categoryCount) in.truncated(layout.showHeaderEnd + 4, "the category count is missing");
    // An entry is 12 bytes, then a length byte and the long name, then a length byte and the short
    // name. For an entry at 100 with names of 8 and 5 bytes, longAt is 112 and the next entry
    // starts at 127. A short name that runs past the end is noticed only by the next read behind
    // it.
    std::uint64_t entry = layout.showHeaderEnd + 8;
    for (unsigned k = 0; k < *categoryCount; ++k) {
        const std::uint64_t longAt = entry + 12;
        const auto longLength = byteAt(data, longAt);
        auto name = longLength ? textAt(data, longAt + 1, *longLength) : std::nullopt;
        const auto shortLength = longLength ? byteAt(data, longAt + 1 + *longLength) : std::nullopt;
        if (!name || !shortLength)
            throw truncatedAt(path, entry,
                              "category " + std::to_string(k + 1) + " runs past the end of the file");
        layout.categoryNames.push_back(std::move(*name));
        entry = longAt + 1 + *longLength + 1 + *shortLength;
    }

    layout.countOffset = entry + kBytesBeforeFieldCount;
    // Its low three bytes; the fourth is the file's own.
    layout.fieldCount = in.u24(layout.countOffset, "field count");
    return layout;
}

}  // namespace qb::pilot
