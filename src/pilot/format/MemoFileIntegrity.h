#pragma once
// Whether a memo file can take a write. The memo walk stops quietly at the first record that
// does not lie whole in the file, so a file cut inside a record, or one whose records do not
// end where the file ends, still yields a layout; memos merged behind such a record would lie
// where no walk reaches them. Before anything is written, the file must hold exactly the
// records its field count counts, each with its fields' type codes in place, and nothing after
// the last of them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pilot/format/ByteView.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"

namespace qb {
class BinaryFile;
}

namespace qb::pilot {

// True when the six fields of the record are introduced by their type codes (1 integer,
// 1, 1, 5 text, 6 flag, 1), as in every record the Pilot Desktop writes.
bool fieldTypesMatch(ByteView data, const MemoRecordRef& record);

// Throws PilotFormatError naming the file, the offset and what is wrong when the records of
// data (laid out as layout says) are not sound; path only names the file in the error.
void requireSoundMemoRecords(ByteView data, const MemoFileLayout& layout, const std::string& path = {});

// The whole of an open file (empty for an empty file).
ByteView bytesOf(const BinaryFile& file);
// The layout of an open memo file that can take a write: its header is that of the user's file
// and its records are sound. Throws PilotFormatError naming the file and the problem.
MemoFileLayout readUsableMemoFile(const BinaryFile& file, std::string_view userDirectory);

// What the check in blocks found: the layout, and the bytes of the file up to the end of the
// field count's three bytes (all that a merge writes of the header is made from them).
struct UsableMemoFile {
    MemoFileLayout layout;
    std::vector<std::uint8_t> head;
};
// The same check as readUsableMemoFile, with the same refusals, made in one pass over the file
// front to back through block, so that no more of it is held than block and its header (a few
// hundred bytes; only a header that does not fit in block is read whole, and no header is longer
// than kLongestMemoHeader). Every byte is handed to seen once, in file order, as it is read, so
// that the caller can tell later whether the file still holds them.
inline constexpr std::uint64_t kLongestMemoHeader = kStoredPathOffset + 3 + 0xFFFF        // the stored path
                                                    + 3 + 0xFFFF                          // the show header
                                                    + 8 + 255 * (12 + 1 + 255 + 1 + 255)  // categories
                                                    + kBytesBeforeFieldCount + 3;
UsableMemoFile readUsableMemoFileInBlocks(const BinaryFile& file, std::string_view userDirectory,
                                          std::span<std::uint8_t> block,
                                          const std::function<void(ByteView)>& seen);

}  // namespace qb::pilot
