#pragma once
// The items of one folder chain: each mail item's listing line and message key, in sibling
// order; sub-folders and the records that are no mail (favourite places, address book
// entries ...) are passed over.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

struct ListedItem {
    std::string line;  // the 80 bytes at offset 26 up to the first NUL
    std::uint32_t key = 0;
    std::uint8_t status = 0;  // the mail status code at offset 14
};

struct FolderListing {
    std::vector<ListedItem> items;
    std::optional<PfcError> damage;  // the problem that ended the chain early, if any
};

// The listing of the mail item at record. Throws PfcError when the record is cut short.
ListedItem listedItem(const PfcBytes& file, std::uint32_t record);

// A listed item as a view of the file's bytes, valid as long as they are.
struct ListedLine {
    std::string_view line;
    std::uint32_t key = 0;
    std::uint8_t status = 0;
};

// The listing of each of the mail records in turn, each record's bytes asked for a few records
// ahead of its read (the records of a chain lie across the file). Throws PfcError for a record
// cut short.
void forEachListed(const PfcBytes& file, std::span<const std::uint32_t> records,
                   const std::function<void(const ListedLine&)>& each);

// Lists the chain that starts at the record with the key firstChildKey (a folder table entry);
// a key of 0 lists nothing.
FolderListing listFolderItems(const PfcBytes& file, const PfcIndex& index, std::uint32_t firstChildKey);

}  // namespace qb::pfc
