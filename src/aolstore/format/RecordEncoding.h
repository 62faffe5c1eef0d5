#pragma once
// The pieces of records as the client writes them: the 26-byte common header of folder and
// summary records, the header block of a content record, and a body block.

#include <cstdint>
#include <string_view>

#include "aolstore/format/PfcEncoding.h"

namespace qb::pfc {

// Signature, record length 126 (a 134-byte record), type, five constant bytes, status, and the
// ten constant bytes that follow it: the header of a mail item.
void putCommonHeader(Bytes& out, std::uint8_t type, std::uint8_t status);

// The header of a folder record as the client writes it: the folder bit in the flags word at
// offset 10 (and the system folder bit for the folders that cannot be deleted), every other
// byte up to the text 0.
void putFolderHeader(Bytes& out, std::uint8_t type, bool systemFolder);

// The 28 bytes after the 80-byte text area (offsets 106 to 133): two constant bytes, the
// content, next-sibling and previous-sibling reference slots, the parent slot at 126 and the
// first-child slot. The references other than the parent are 0 until the record is linked.
void putRecordTail(Bytes& out, std::uint32_t parentRef);

struct HeaderFieldValues {
    std::string_view date;                          // tag 5, "mm/dd/yy"
    std::string_view from, to, cc, subject, stamp;  // tags 6, 7, 8, 10, 11
    std::uint16_t tag15 = 0;
    std::uint8_t trailerFlag = 0;  // first byte of tag 18
};

// "AOLH", the block length, tags 1 to 18 in their fixed order and types, "AOLF". Returns the
// block's length (as written: only its low 16 bits fit).
std::size_t putHeaderBlock(Bytes& out, const HeaderFieldValues& v);

// "AOLH", length n + 24, tag 12 (the kind), tag 13 (n and the data), "AOLF".
void putBodyBlock(Bytes& out, std::uint16_t kind, std::string_view data);

}  // namespace qb::pfc
