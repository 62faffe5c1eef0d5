#pragma once
// The records of a memopad.dat, walked from the first record's text prefix to the end of the
// file. Each record is 48 bytes plus its text's counted string; the walk relies on the text
// lengths only, never on the field count.

#include <cstdint>
#include <optional>
#include <vector>

#include "pilot/format/ByteView.h"
#include "pilot/format/CountedString.h"

namespace qb::pilot {

// The status byte is a set of bits, as the Pilot Desktop keeps it.
inline constexpr std::uint8_t kStatusAdded = 1;
inline constexpr std::uint8_t kStatusChanged = 2;
inline constexpr std::uint8_t kStatusDeleted = 4;
inline constexpr std::uint8_t kStatusPending = 8;
inline constexpr std::uint8_t kStatusArchived = 0x80;  // with the delete bit: kept on the desktop

// A memo is gone once its delete bit is set, whatever else its status holds (0x84 is deleted and
// archived).
inline constexpr bool isLiveStatus(std::uint8_t status) { return (status & kStatusDeleted) == 0; }

// Positions relative to a record's text: the status byte lies 20 bytes before the text's
// prefix, the category byte 12 bytes after the text, the next prefix 48 bytes after it.
inline constexpr std::uint64_t kStatusBeforePrefix = 20;
inline constexpr std::uint64_t kCategoryAfterText = 12;
inline constexpr std::uint64_t kNextPrefixAfterText = 48;
// The record's last field ends this far after the text.
inline constexpr std::uint64_t kRecordTailAfterText = 16;

struct MemoRecordRef {
    std::uint64_t prefixOffset = 0;  // offset of the text's length prefix
    CountedPrefix text;
    std::uint8_t status = 0;
    std::uint8_t category = 0;

    bool live() const { return isLiveStatus(status); }
    std::uint64_t statusOffset() const { return prefixOffset - kStatusBeforePrefix; }
    std::uint64_t categoryOffset() const { return text.textEnd() + kCategoryAfterText; }
};

// The record whose text prefix lies at prefixOffset, when the record lies whole inside the
// data; nothing otherwise (the bytes of a file cut short are not a memo).
inline std::optional<MemoRecordRef> memoRecordAt(ByteView data, std::uint64_t prefixOffset) {
    if (prefixOffset < kStatusBeforePrefix) return std::nullopt;
    const auto prefix = readCountedPrefix(data, prefixOffset);
    if (!prefix || prefix->textEnd() + kRecordTailAfterText > data.size()) return std::nullopt;
    return MemoRecordRef{prefixOffset, *prefix, data[prefixOffset - kStatusBeforePrefix],
                         data[prefix->textEnd() + kCategoryAfterText]};
}

// Calls visit for every complete record from the prefix at firstTextOffset on, in file order,
// deleted ones included. A record that does not lie whole inside the data ends the walk.
template <typename Visit>
void walkMemoRecords(ByteView data, std::uint64_t firstTextOffset, Visit&& visit) {
    for (auto record = memoRecordAt(data, firstTextOffset); record;
         record = memoRecordAt(data, record->text.textEnd() + kNextPrefixAfterText))
        visit(*record);
}

std::vector<MemoRecordRef> readMemoRecords(ByteView data, std::uint64_t firstTextOffset);

}  // namespace qb::pilot
