/*
 * Turns mail records into listing lines, keys and status codes, either by walking a folder chain
 * or from offsets already gathered. The chain walk filters by role and returns damage with the
 * items; the pass over given offsets does not check roles and lets errors through to its caller.
 */
#include "aolstore/format/FolderListing.h"

#include "aolstore/format/ChainWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

ListedItem listedItem(const PfcBytes& file, std::uint32_t record) {
    return {recordText(file, record), keyOfOffset(record), recordStatus(file, record)};
}

void forEachListed(const PfcBytes& file, std::span<const std::uint32_t> records,
                   const std::function<void(const ListedLine&)>& each) {
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // With 10 records, the first two rounds ask for records 8 and 9; later rounds have nothing
        // left to ask for.
        if (i + kAhead < records.size()) {
            file.prefetch(records[i + kAhead] + kStatusOffset);
            file.prefetch(records[i + kAhead] + kTextOffset + kTextWidth - 1);
        }
        const std::uint32_t record = records[i];
        each({file.textView(record + kTextOffset, kTextWidth, "the record text"), keyOfOffset(record),
              recordStatus(file, record)});
    }
}

FolderListing listFolderItems(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstChildKey) {
    FolderListing listing;
    if (firstChildKey == 0) return listing;
    listing.damage =
        walkChain(file, index, offsetOfKey(firstChildKey), 0, [&](std::uint32_t record, std::uint32_t ref) {
            // The walk starts from a key, so its first record comes with ref 0 and its role is
            // read from the file. Later references become slots: entry 2 is slot 0, entry 5 slot
            // 3.
            const RecordLinks links = ref ? index.links(ref - kFirstScannedEntry) : RecordLinks{};
            if ((links.known ? links.role : recordRoleAt(file, record)) == RecordRole::Mail)
                listing.items.push_back(listedItem(file, record));
        });
    return listing;
}

}  // namespace qb::pfc
