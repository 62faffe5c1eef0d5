#include "aolstore/format/ReadMark.h"

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "platform/BinaryFile.h"

namespace qb::pfc {

std::optional<UnreadMail> unreadMailOf(const PfcBytes& bytes, std::uint32_t messageKey) {
    if (messageKey == 0) return std::nullopt;
    const std::uint64_t s = offsetOfKey(messageKey);
    if (!bytes.has(s, kSummaryRecordSize) || !bytes.startsWith(s, kRecordSignature)) return std::nullopt;
    const std::uint8_t status = recordStatus(bytes, s);
    if (!isItemType(recordType(bytes, s)) || !isUnreadStatus(status)) return std::nullopt;
    // FNV-1a over the record, the three status bytes left out.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto record = bytes.bytes(s, kSummaryRecordSize, "a summary record");
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i >= kStatusOffset && i < kStatusOffset + 3) continue;
        hash = (hash ^ record[i]) * 0x100000001b3ull;
    }
    return UnreadMail{messageKey, status, hash};
}

bool markItemRead(BinaryFile& file, std::uint32_t messageKey) {
    if (messageKey == 0) return false;
    const std::uint32_t s = offsetOfKey(messageKey);
    const PfcBytes bytes = PfcBytes::of(file);
    if (!bytes.has(s + kStatusOffset, 3)) return false;
    // A key kept from an earlier look at the store may since name a folder or bytes of another
    // kind; only mail is written.
    const std::uint8_t status = recordStatus(bytes, s);
    if (!isMailStatus(status)) return false;
    const std::uint8_t mark[] = {readCodeOf(status), 0x10, 0x00};
    file.writeAt(s + kStatusOffset, mark);
    return true;
}

}  // namespace qb::pfc
