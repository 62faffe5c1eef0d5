#include "aolstore/format/ReadMark.h"

#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"
#include "platform/BinaryFile.h"

namespace qb::pfc {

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
