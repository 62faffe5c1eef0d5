#include "aolstore/format/FolderTree.h"

#include "aolstore/format/ChainGuard.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

// A record still to be visited, and the tree level of its chain.
struct Pending {
    std::uint32_t record;
    int level;
    std::size_t slot;
};

// The record a reference leads to, or nothing (and a note of the damage) when it leads astray.
std::optional<Pending> follow(ChainGuard& guard, std::uint32_t ref, std::uint64_t from, int level,
                              FolderTree& tree) {
    try {
        const std::uint32_t record = guard.enter(ref, from);
        return Pending{record, level, ref - kFirstScannedEntry};
    } catch (const PfcError& e) {
        noteDamage(tree.damage, e);
        return std::nullopt;
    }
}

}  // namespace

FolderTree readFolderTree(const PfcBytes& file, const PfcIndex& index) {
    FolderTree tree;
    if (index.empty() || index.slot(0) <= keyOfOffset(0)) return tree;
    ChainGuard guard(file, index);
    guard.enterSlot(0);
    // An explicit stack instead of recursion: a file may nest folders as deep as it has entries.
    std::vector<Pending> pending{{offsetOfKey(index.slot(0)), 1, 0}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        // Along the chain in place; a folder's children come before its next sibling, which
        // waits on the stack meanwhile.
        for (;;) {
            try {
                const RecordLinks links = index.links(at.slot);
                const bool folder =
                    (links.known ? links.role : recordRoleAt(file, at.record)) == RecordRole::Folder;
                const std::uint32_t next = links.known ? links.nextSibling : nextSibling(file, at.record);
                std::optional<Pending> children;
                if (folder) {
                    std::string name = recordText(file, at.record);
                    const std::uint32_t child = links.known ? links.firstChild : firstChild(file, at.record);
                    if (child != 0)
                        children = follow(guard, child, at.record + kFirstChildOffset, at.level + 1, tree);
                    tree.entries.push_back({at.level, std::move(name)});
                    tree.folderTable.push_back(children ? keyOfOffset(children->record) : 0);
                }
                std::optional<Pending> sibling;
                if (next != 0) sibling = follow(guard, next, at.record + kNextSiblingOffset, at.level, tree);
                if (children) {
                    if (sibling) pending.push_back(*sibling);
                    at = *children;
                } else if (sibling) {
                    at = *sibling;
                } else {
                    break;
                }
            } catch (const PfcError& e) {
                noteDamage(tree.damage, e);
                break;
            }
        }
    }
    return tree;
}

}  // namespace qb::pfc
