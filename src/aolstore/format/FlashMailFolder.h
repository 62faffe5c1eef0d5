#pragma once
// The two FlashMail folders (entries 7 and 8): the check of their names, and the collection of
// their unread children, which the writer needs to link a new message after the last one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

enum class FlashMailFolder { Incoming, Outgoing };

std::uint32_t entryOf(FlashMailFolder which);

// True when the first 15 bytes of a folder name are one of the folder's accepted names (English,
// French, German; code page 1252).
bool isAcceptedFlashMailName(FlashMailFolder which, std::string_view first15);

struct CollectedItem {
    std::uint32_t key = 0;       // message key of the child
    std::uint32_t entryRef = 0;  // the reference that led to it
    std::string line;            // its listing line
};

struct CollectedFolder {
    bool nameAccepted = false;
    std::uint32_t folderOffset = 0;
    bool hasChildren = false;
    // The chain's last record, where a new message is linked.
    std::uint32_t lastRef = 0;
    std::uint32_t lastOffset = 0;
    std::vector<CollectedItem> unread;  // children whose status is '#' or '%', in chain order
    std::vector<std::uint32_t> linked;  // the offsets of every child, in chain order
    std::optional<PfcError> damage;     // a missing folder, or a chain that broke off
};

// Reads the folder's name and, when it is accepted, walks its chain. A folder whose entry is
// missing or free is reported as not accepted.
CollectedFolder collectFlashMailFolder(const PfcBytes& file, const PfcIndex& index, FlashMailFolder which);

}  // namespace qb::pfc
