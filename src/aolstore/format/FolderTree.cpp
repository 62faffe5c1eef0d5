#include "aolstore/format/FolderTree.h"

#include "aolstore/format/ChainGuard.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

// A record still to be visited, and the tree level of its chain.
struct Pending {
    std::uint32_t record;
    int level;
};

// The record a reference leads to, or nothing (and a note of the damage) when it leads astray.
std::optional<Pending> follow(ChainGuard& guard, std::uint32_t ref, std::uint64_t from, int level,
                              FolderTree& tree) {
    try {
        return Pending{guard.enter(ref, from), level};
    } catch (const PfcError& e) {
        noteDamage(tree.damage, e);
        return std::nullopt;
    }
}

}  // namespace

FolderTree readFolderTree(const PfcBytes& file, const PfcIndex& index) {
    FolderTree tree;
    if (index.empty() || index.slot(0) <= 1) return tree;
    ChainGuard guard(file, index);
    guard.enterSlot(0);
    // An explicit stack instead of recursion: a file may nest folders as deep as it has entries.
    std::vector<Pending> pending{{index.slot(0) - 1, 1}};
    while (!pending.empty()) {
        const Pending at = pending.back();
        pending.pop_back();
        try {
            const bool folder = !isItemType(recordType(file, at.record));
            const std::uint32_t next = nextSibling(file, at.record);
            std::optional<Pending> children;
            if (folder) {
                std::string name = recordText(file, at.record);
                const std::uint32_t child = firstChild(file, at.record);
                if (child != 0)
                    children = follow(guard, child, at.record + kFirstChildOffset, at.level + 1, tree);
                tree.entries.push_back({at.level, std::move(name)});
                tree.folderTable.push_back(children ? children->record + 1 : 0);
            }
            std::optional<Pending> sibling;
            if (next != 0) sibling = follow(guard, next, at.record + kNextSiblingOffset, at.level, tree);
            // Children on top: they are listed before the folder's next sibling.
            if (sibling) pending.push_back(*sibling);
            if (children) pending.push_back(*children);
        } catch (const PfcError& e) {
            noteDamage(tree.damage, e);
        }
    }
    return tree;
}

}  // namespace qb::pfc
