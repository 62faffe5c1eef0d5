#pragma once
// Whether a memo file can take a write. The memo walk stops quietly at the first record that
// does not lie whole in the file, so a file cut inside a record, or one whose records do not
// end where the file ends, still yields a layout; memos merged behind such a record would lie
// where no walk reaches them. Before anything is written, the file must hold exactly the
// records its field count counts, each with its fields' type codes in place, and nothing after
// the last of them.

#include <string>
#include <string_view>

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

}  // namespace qb::pilot
