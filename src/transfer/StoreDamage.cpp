/*
 * Checks the whole store before a run and turns the first fault met into one failure, already
 * shown to the user. Loading the index and folder tree comes first, since the chain walk needs
 * both. Damage may be returned or thrown, and either way it passes through told.
 */
#include "transfer/StoreDamage.h"

#include <cstdint>
#include <vector>

#include "aolstore/PfcStore.h"
#include "aolstore/format/ChainWalk.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcError.h"
#include "platform/FileError.h"
#include "platform/Host.h"
#include "transfer/TransferErrors.h"

namespace qb {

namespace {

// The box gets the numbered text, while the returned failure carries the full cause for the
// summary. Since the user has seen it, the caller marks it as told.
TransferFailure told(Host& host, const FileError& e, const std::string& what) {
    std::string text = transferErrorMessage(transferErrorNumber(e), false);
    if (const auto* pfcError = dynamic_cast<const pfc::PfcError*>(&e)) text += " : " + pfcError->problem();
    host.explain(e.what());
    host.advise(failureAdvice(e));
    host.messageBox(text);
    return {TransferStep::Start, e.path(), what + e.what()};
}

}  // namespace

std::optional<TransferFailure> storeDamage(PfcStore& pfc, Host& host) {
    const auto damaged = [&](const FileError& e) {
        return told(host, e, "the mail store is damaged, so nothing was done: ");
    };
    try {
        pfc.loadIndex();
        const std::vector<std::uint32_t> folders = pfc.readFolderTree().folderTable;
        // Damage found while loading is kept by the store, not thrown, so it must be asked for
        // before the folders are relied on.
        if (const auto& damage = pfc.damage()) return damaged(*damage);
        // Every folder's chain, walked once: the links alone (no listing is made), at memory
        // speed.
        const StoreView store = pfc.view();
        const pfc::PfcBytes bytes = store.bytes();
        for (const std::uint32_t firstChild : folders) {
            // Zero means the folder has no first child, so there is no chain to walk.
            if (firstChild == 0) continue;
            if (auto broken = pfc::walkChain(bytes, pfc.index(), pfc::offsetOfKey(firstChild), 0,
                                             [](std::uint32_t, std::uint32_t) {}))
                return damaged(*broken);
        }
    } catch (const FileError& e) {
        return told(host, e, "the mail store could not be read: ");
    }
    return std::nullopt;
}

}  // namespace qb
