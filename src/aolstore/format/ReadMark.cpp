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
    const std::uint8_t mark[] = {readCodeOf(recordStatus(bytes, s)), 0x10, 0x00};
    file.writeAt(s + kStatusOffset, mark);
    return true;
}

}  // namespace qb::pfc
