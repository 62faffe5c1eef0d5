// quillbay-cli folders: the folder tree of the AOL user's mail store.
#include <string>

#include "aolstore/format/MessageKey.h"
#include "app/cli/AolSession.h"
#include "app/cli/InstallationCheck.h"

namespace qb::cli {

namespace {

int runFolders(Invocation& inv) {
    if (!inv.args.empty()) throw UsageError{"folders takes no arguments"};
    const auto session = AolSession::open(inv);
    const pfc::FolderTree tree = session->readFolderTree();
    for (std::size_t i = 0; i < tree.entries.size(); ++i)
        inv.printLine(std::to_string(i) + "\t" + std::to_string(tree.entries[i].level) + "\t" +
                      tree.entries[i].name + "\t" + pfc::keyText(tree.folderTable[i]));
    if (tree.damage) throw Failure(mailStoreDamage(*tree.damage) + " (the folders before it are listed)");
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "folders",
    .usage = "folders",
    .summary = "list the AOL user's folders: INDEX, LEVEL, NAME and first-child KEY, tab-separated",
    .run = runFolders,
}};

}  // namespace

}  // namespace qb::cli
