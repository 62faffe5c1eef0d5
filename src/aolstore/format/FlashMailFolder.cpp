/*
 * Finds one FlashMail folder through its fixed index entry, checks its name and gathers what its
 * chain holds. The name check comes first: a folder with a foreign name is returned unwalked, with
 * no damage noted. The chain walk then records each child's offset and picks out the unread ones,
 * whose listing lines are read in a second pass. Problems are returned in the result's damage,
 * beside whatever was gathered before them.
 */
#include "aolstore/format/FlashMailFolder.h"

#include <array>

#include "aolstore/format/ChainWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

constexpr std::size_t kNameCheckWidth = 15;

// Only the first 15 bytes of the names are compared, as the client localises the rest.
constexpr std::array<std::string_view, 3> kIncomingNames{"Incoming FlashM", "Courrier retir\xE9",
                                                         "Kurier-eMail (E"};
// The space after \xE0 ends the hex escape; a hex digit there would be taken into it.
constexpr std::array<std::string_view, 3> kOutgoingNames{"Outgoing FlashM", "Courrier \xE0 envo",
                                                         "Kurier-eMail (A"};

}  // namespace

std::uint32_t entryOf(FlashMailFolder which) {
    return which == FlashMailFolder::Incoming ? kIncomingFlashMailEntry : kOutgoingFlashMailEntry;
}

// Whole views are compared, so a name passed with more or fewer than 15 bytes matches nothing.
bool isAcceptedFlashMailName(FlashMailFolder which, std::string_view first15) {
    const auto& names = which == FlashMailFolder::Incoming ? kIncomingNames : kOutgoingNames;
    for (const auto name : names)
        if (first15 == name) return true;
    return false;
}

CollectedFolder collectFlashMailFolder(const PfcBytes& file, const PfcIndex& index, FlashMailFolder which) {
    CollectedFolder out;
    const auto folder = index.recordOffset(entryOf(which));
    if (!folder) {
        out.damage = PfcError(PfcFault::BadFolder, file.name(), 0,
                              "the index holds no record for entry " + std::to_string(entryOf(which)));
        return out;
    }
    out.folderOffset = *folder;
    try {
        out.nameAccepted = isAcceptedFlashMailName(
            which, file.chars(*folder + kTextOffset, kNameCheckWidth, "the folder name"));
        if (!out.nameAccepted) return out;
        const std::uint32_t child = firstChild(file, *folder);
        if (child == 0) return out;
        const auto first = index.recordOffset(child);
        if (!first)
            file.fail(PfcFault::BadReference, *folder + kFirstChildOffset,
                      "reference " + std::to_string(child) + " names no record");
        // Set before the walk, so it stays true when the chain breaks off at its first record.
        out.hasChildren = true;
        out.damage = walkChain(file, index, *first, child, [&](std::uint32_t record, std::uint32_t ref) {
            const std::uint8_t status = recordStatus(file, record);
            if (status == kStatusUnsent || status == kStatusNew)
                out.unread.push_back({keyOfOffset(record), ref, {}});
            // Overwritten at each visit, so the last record visited remains. When damage is set,
            // that may not be the chain's true end.
            out.lastRef = ref;
            out.lastOffset = record;
            out.linked.push_back(record);
        });
        // Also runs after a broken chain, so the unread items found before the break still get
        // their lines.
        for (auto& item : out.unread) item.line = recordText(file, offsetOfKey(item.key));
    } catch (const PfcError& e) {
        noteDamage(out.damage, e);
    }
    return out;
}

}  // namespace qb::pfc
