/*
 * Filters a folder chain down to its mail records, taking each role from the index where known and
 * otherwise from the file.
 */
#include "aolstore/format/FolderListing.h"

#include "aolstore/format/ChainWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

FolderListing listFolderItems(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstChildKey) {
    FolderListing listing;
    if (firstChildKey == 0) return listing;
    listing.damage =
        walkChain(file, index, offsetOfKey(firstChildKey), 0, [&](std::uint32_t record, std::uint32_t ref) {
            // The walk starts by position, so the first ref is 0 and has no slot to look up.
            const RecordLinks links = ref ? index.links(ref - kFirstScannedEntry) : RecordLinks{};
            if ((links.known ? links.role : recordRoleAt(file, record)) == RecordRole::Mail)
                listing.items.push_back(
                    {recordText(file, record), keyOfOffset(record), recordStatus(file, record)});
        });
    return listing;
}

}  // namespace qb::pfc
