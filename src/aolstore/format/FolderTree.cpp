#include "aolstore/format/FolderTree.h"

#include <limits>

#include "aolstore/format/ChainGuard.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/PfcRecord.h"

namespace qb::pfc {

namespace {

// The folder whose chain the top chain is: none.
constexpr std::size_t kNoFolder = std::numeric_limits<std::size_t>::max();

// A record still to be visited, the tree level of its chain, and the folder whose children the
// chain holds.
struct Pending {
    std::uint32_t record;
    int level;
    std::size_t slot;
    std::size_t folder;
};

// One walk over the chains, depth first. With chains it also keeps each chain's mail items
// under the folder the chain belongs to.
class OutlineWalk {
public:
    OutlineWalk(const PfcBytes& file, const PfcIndex& index, FolderTree& tree,
                std::vector<FolderChain>* chains)
        : file_(file), index_(index), guard_(file, index), tree_(tree), chains_(chains) {}

    void run() {
        if (index_.empty() || index_.slot(0) <= keyOfOffset(0)) return;
        guard_.enterSlot(0);
        // An explicit stack instead of recursion: a file may nest folders as deep as it has
        // entries.
        std::vector<Pending> pending{{offsetOfKey(index_.slot(0)), 1, 0, kNoFolder}};
        while (!pending.empty()) {
            const Pending at = pending.back();
            pending.pop_back();
            walkChain(at, pending);
        }
    }

private:
    // Along the chain in place; a folder's children come before its next sibling, which waits on
    // the stack meanwhile.
    void walkChain(Pending at, std::vector<Pending>& pending) {
        for (;;) {
            std::optional<Pending> children, sibling;
            try {
                const RecordLinks links = index_.links(at.slot);
                const RecordRole role = links.known ? links.role : recordRoleAt(file_, at.record);
                if (role == RecordRole::Folder) children = enterFolder(at, links);
                if (role == RecordRole::Mail && chains_) keepMail(at, links);
                const std::uint32_t next = links.known ? links.nextSibling : nextSibling(file_, at.record);
                if (next != 0) sibling = follow(next, at.record + kNextSiblingOffset, at.level, at.folder);
            } catch (const PfcError& e) {
                damaged(at.folder, e);
                return;
            }
            if (children) {
                if (sibling) pending.push_back(*sibling);
                at = *children;
            } else if (sibling) {
                at = *sibling;
            } else {
                return;
            }
        }
    }

    // Lists the folder at at; where its children's chain starts, when it has one.
    std::optional<Pending> enterFolder(const Pending& at, const RecordLinks& links) {
        std::string name = recordText(file_, at.record);
        const std::uint32_t child = links.known ? links.firstChild : firstChild(file_, at.record);
        const std::size_t folder = tree_.entries.size();
        std::optional<Pending> children;
        // A reference that leads astray damages the outline, not the folder's listing: the
        // folder has no first child to list from.
        if (child != 0) children = follow(child, at.record + kFirstChildOffset, at.level + 1, kNoFolder);
        if (children) children->folder = folder;
        tree_.entries.push_back({at.level, std::move(name)});
        tree_.folderTable.push_back(children ? keyOfOffset(children->record) : 0);
        if (chains_) chains_->emplace_back();
        return children;
    }

    void keepMail(const Pending& at, const RecordLinks& links) {
        if (at.folder == kNoFolder) return;
        // A record the scan read whole holds its listing; another is read here, where its
        // damage ends the chain as it ends a folder's listing.
        if (!links.known) (void)listedItem(file_, at.record);
        (*chains_)[at.folder].mail.push_back(at.record);
    }

    // The record a reference leads to, or nothing (and a note of the damage) when it leads astray.
    std::optional<Pending> follow(std::uint32_t ref, std::uint64_t from, int level, std::size_t folder) {
        try {
            const std::uint32_t record = guard_.enter(ref, from);
            return Pending{record, level, ref - kFirstScannedEntry, folder};
        } catch (const PfcError& e) {
            damaged(folder, e);
            return std::nullopt;
        }
    }

    void damaged(std::size_t folder, const PfcError& e) {
        noteDamage(tree_.damage, e);
        if (chains_ && folder != kNoFolder) noteDamage((*chains_)[folder].damage, e);
    }

    const PfcBytes& file_;
    const PfcIndex& index_;
    ChainGuard guard_;
    FolderTree& tree_;
    std::vector<FolderChain>* chains_;
};

}  // namespace

FolderTree readFolderTree(const PfcBytes& file, const PfcIndex& index) {
    FolderTree tree;
    OutlineWalk(file, index, tree, nullptr).run();
    return tree;
}

FolderOutline readFolderOutline(const PfcBytes& file, const PfcIndex& index) {
    FolderOutline outline;
    OutlineWalk(file, index, outline.tree, &outline.chains).run();
    return outline;
}

}  // namespace qb::pfc
