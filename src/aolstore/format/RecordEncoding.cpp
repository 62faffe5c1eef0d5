/*
 * Appends the bytes of records and blocks to a caller's buffer, field after field, so the order of
 * the calls is the layout. A 134-byte record is one of the two headers, the 80-byte text area,
 * which the caller adds, and then the tail. Each block function writes a complete block from start
 * mark to end mark.
 */
#include "aolstore/format/RecordEncoding.h"

#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

void putCommonHeader(Bytes& out, std::uint8_t type, std::uint8_t status) {
    // The length 4 is given because the literal holds zero bytes, at which a plain C string would
    // end.
    putBytes(out, {"RS\0\0", 4});
    putLength(out, kSummaryRecordSize - 8);
    putU8(out, type);
    putBytes(out, {"\x00\x28\x00\x02\x00", 5});
    putU8(out, status);
    putBytes(out, {"\x10\x00\x01", 3});
    putZeros(out, 8);
}

void putFolderHeader(Bytes& out, std::uint8_t type, bool systemFolder) {
    putBytes(out, {"RS\0\0", 4});
    putLength(out, kSummaryRecordSize - 8);
    putU8(out, type);
    putU8(out, 0);
    putU16(out, kFolderBit | (systemFolder ? kSystemFolderBit : 0));
    // Twelve bytes are written by now (4 + 4 + 1 + 1 + 2); the zeros fill the rest up to the text.
    putZeros(out, kTextOffset - 12);
}

void putRecordTail(Bytes& out, std::uint32_t parentRef) {
    putBytes(out, "\x07\x16");
    putZeros(out, 6);
    putReference(out, 0);          // 114 content
    putReference(out, 0);          // 118 next sibling
    putReference(out, 0);          // 122 previous sibling
    putReference(out, parentRef);  // 126 parent
    putReference(out, 0);          // 130 first child
}

std::size_t putHeaderBlock(Bytes& out, const HeaderFieldValues& v) {
    const std::size_t start = out.size();
    putBytes(out, kBlockStart);
    putLength(out, 0);  // set below
    putShortField(out, 1, 2, 0);
    putShortField(out, 2, 2, 1);
    putLongField(out, 3, 0);
    putLongField(out, 4, 0);
    putDataField(out, 5, 5, v.date);
    putDataField(out, 6, 5, v.from);
    putDataField(out, 7, 5, v.to);
    putDataField(out, 8, 5, v.cc);
    putDataField(out, 9, 5, "");
    putDataField(out, 10, 5, v.subject);
    putDataField(out, 11, 5, v.stamp);
    putShortField(out, 14, 2, 0);
    putShortField(out, 15, 2, v.tag15);
    putDataField(out, 16, 5, "");
    putDataField(out, 17, 5, "");
    putShortField(out, 18, 3, v.trailerFlag);  // type 3: the flag byte, then 0
    putBytes(out, kBlockEnd);
    const std::size_t length = out.size() - start;
    // The length is known only here. It is patched in relative to start, since out may already
    // hold earlier data.
    setLength(out, start + 4, static_cast<std::uint32_t>(length));
    return length;
}

void putBodyBlock(Bytes& out, std::uint16_t kind, std::string_view data) {
    putBytes(out, kBlockStart);
    putLength(out, static_cast<std::uint32_t>(data.size() + kBodyBlockOverhead));
    putShortField(out, 12, 2, kind);
    putDataField(out, 13, 7, data);
    putBytes(out, kBlockEnd);
}

}  // namespace qb::pfc
