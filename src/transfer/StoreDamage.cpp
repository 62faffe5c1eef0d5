#include "transfer/StoreDamage.h"

#include "aolstore/PfcStore.h"
#include "aolstore/format/PfcError.h"
#include "platform/FileError.h"
#include "platform/Host.h"
#include "transfer/TransferErrors.h"

namespace qb {

namespace {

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
    try {
        pfc.loadIndex();
        // Every folder's chain, walked once: the summary records alone, at memory speed.
        for (const std::uint32_t firstChild : pfc.readFolderTree().folderTable)
            (void)pfc.listFolder(firstChild);
    } catch (const FileError& e) {
        return told(host, e, "the mail store could not be read: ");
    }
    if (const auto& damage = pfc.damage())
        return told(host, *damage, "the mail store is damaged, so nothing was done: ");
    return std::nullopt;
}

}  // namespace qb
