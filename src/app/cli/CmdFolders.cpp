// quillbay-cli folders: the folder tree of the AOL user's mail store.
#include <algorithm>
#include <string>
#include <vector>

#include "aolstore/format/MessageKey.h"
#include "app/cli/AolSession.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"

namespace qb::cli {

namespace {

// INDEX is the position in tree.entries, and tree.folderTable is read at the same position, so the
// two must stay parallel. Both output forms walk the tree in its own order without filtering,
// which keeps the numbers usable as operands of messages.
int runFolders(Invocation& inv) {
    const bool json = inv.json();
    const auto session = AolSession::open(inv, AolSession::Bytes::Mapped);
    const pfc::FolderTree tree = session->readFolderTree();
    if (json) {
        Json folders = Json::array();
        // The index of the latest folder at each level: a folder's parent is the one a level up.
        std::vector<std::size_t> latest;
        for (std::size_t i = 0; i < tree.entries.size(); ++i) {
            // A level below 1 counts as 1 here, since level - 1 is an index; the JSON still shows
            // the stored level.
            const auto level = static_cast<std::size_t>(std::max(tree.entries[i].level, 1));
            // Shrinking drops the deeper folders of a branch that has ended. For levels 1, 2, 2,
            // 1, 2 the parents are null, 0, 0, null, 3: folder 3 cuts the list to one entry, so
            // folder 4 finds 3 and not 0.
            latest.resize(level);
            latest[level - 1] = i;
            folders.push(Json::object()
                             .set("index", i)
                             .set("level", tree.entries[i].level)
                             .set("name", textOf(tree.entries[i].name))
                             .set("key", tree.folderTable[i])
                             .set("parent", level > 1 ? Json(latest[level - 2]) : Json()));
        }
        inv.printJson(folders);
    } else {
        for (std::size_t i = 0; i < tree.entries.size(); ++i)
            inv.printLine(std::to_string(i) + "\t" + std::to_string(tree.entries[i].level) + "\t" +
                          tree.entries[i].name + "\t" + pfc::keyText(tree.folderTable[i]));
    }
    // Comes after the listing because the mapped store may be shortened while it is being read.
    session->requireReadWhole();
    if (tree.damage) throw Failure(mailStoreDamage(*tree.damage) + " (the folders before it are listed)");
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "folders",
    .options = withFormatOptions(),
    .summary = "list the AOL user's folders: INDEX, LEVEL, NAME and KEY",
    .description = "The folder outline of the mail store of the AOL user in the settings, in the "
                   "order the main window shows it, one folder a line with tab-separated fields: "
                   "INDEX (what messages takes), LEVEL (1 for the top folders), NAME, and KEY, the "
                   "first record in the folder (0 for an empty folder).",
    .run = runFolders,
}};

}  // namespace

}  // namespace qb::cli
