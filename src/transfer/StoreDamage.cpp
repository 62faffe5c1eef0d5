#include "transfer/StoreDamage.h"

#include "aolstore/PfcStore.h"
#include "platform/FileError.h"

namespace qb {

std::optional<TransferFailure> storeDamage(PfcStore& pfc) {
    try {
        pfc.loadIndex();
        // Every folder's chain, walked once: the summary records alone, at memory speed.
        for (const std::uint32_t firstChild : pfc.readFolderTree().folderTable)
            (void)pfc.listFolder(firstChild);
    } catch (const FileError& e) {
        return TransferFailure{"start", e.path(),
                               std::string("the mail store could not be read: ") + e.what()};
    }
    if (const auto& damage = pfc.damage())
        return TransferFailure{
            "start", damage->path(),
            std::string("the mail store is damaged, so nothing was done: ") + damage->what()};
    return std::nullopt;
}

}  // namespace qb
