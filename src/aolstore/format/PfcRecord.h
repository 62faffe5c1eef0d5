/*
 * Reads single fields of a record at its offset plus a fixed distance. Nothing here checks the
 * record signature, so the caller must pass a real record's offset; only running past the end of
 * the data throws.
 */
#pragma once
// Field reads of folder and summary records, by record offset.

#include <cstdint>
#include <string>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

inline std::uint8_t recordType(const PfcBytes& f, std::uint64_t record) {
    return f.u8(record + kTypeOffset, "the record type");
}
inline std::uint16_t recordFlags(const PfcBytes& f, std::uint64_t record) {
    return static_cast<std::uint16_t>(f.u16(record + kFlagsOffset, "the record flags"));
}
// The folder bit outranks the type: type 7 with flags 0x0001 is a Folder, with flags 0 it is Mail.
inline RecordRole recordRoleAt(const PfcBytes& f, std::uint64_t record) {
    return recordRole(recordType(f, record), recordFlags(f, record));
}
inline std::uint8_t recordStatus(const PfcBytes& f, std::uint64_t record) {
    return f.u8(record + kStatusOffset, "the mail status");
}
// A folder's name or an item's listing line: 80 bytes up to the first NUL.
inline std::string recordText(const PfcBytes& f, std::uint64_t record) {
    return f.text(record + kTextOffset, kTextWidth, "the record text");
}
inline std::uint32_t contentReference(const PfcBytes& f, std::uint64_t record) {
    return f.u24(record + kContentRefOffset, "the content reference");
}
// Gives an entry number, not a file offset; PfcIndex::recordOffset resolves it, with nothing for
// 0.
inline std::uint32_t nextSibling(const PfcBytes& f, std::uint64_t record) {
    return f.u24(record + kNextSiblingOffset, "the next-sibling reference");
}
inline std::uint32_t firstChild(const PfcBytes& f, std::uint64_t record) {
    return f.u24(record + kFirstChildOffset, "the first-child reference");
}

}  // namespace qb::pfc
