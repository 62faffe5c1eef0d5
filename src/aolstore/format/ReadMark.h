#pragma once
// Marking a mail item read, apart from rendering it: the transfer marks the messages it
// carried only once the memo file holds their memos.

#include <cstdint>

namespace qb {
class BinaryFile;
}

namespace qb::pfc {

// Marks the item whose summary record has the key as read: one write of three bytes at offset
// 14 (the read code of its status, 10, 00). Writes nothing and returns false when the status
// bytes do not lie inside the file (marking never grows it) or the status is no mail status
// code. Throws FileError when the write fails.
bool markItemRead(BinaryFile& file, std::uint32_t messageKey);

}  // namespace qb::pfc
