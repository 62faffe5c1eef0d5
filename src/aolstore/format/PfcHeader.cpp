/*
 * Follows the header's table offset to the root folder's name, and reads the file stamp.
 */
#include "aolstore/format/PfcHeader.h"

#include "aolstore/format/PfcLayout.h"

namespace qb::pfc {

std::uint32_t indexTableOffset(const PfcBytes& file) {
    return file.u24(kIndexTableField, "the index table offset");
}

std::string fileStamp(const PfcBytes& file) {
    return file.text(kFileStampOffset, kFileStampWidth, "the file stamp");
}

std::string rootFolderName(const PfcBytes& file) {
    // The loaded index starts at entry 2, so entry 1 is read here, at P + 12 + 4 * 1.
    const std::uint32_t root =
        file.u24(entryOffset(indexTableOffset(file), kRootEntry), "the root folder's entry");
    return file.text(std::uint64_t{root} + kTextOffset, kTextWidth, "the root folder's name");
}

}  // namespace qb::pfc
