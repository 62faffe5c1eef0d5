#pragma once
// The folder outline of a mail store: every folder in depth-first order with its tree level,
// and beside it the folder table, the message key of each folder's first child; on request the
// listing of every folder too, gathered in the same walk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aolstore/format/PfcBytes.h"
#include "aolstore/format/PfcIndex.h"

namespace qb::pfc {

struct FolderTreeEntry {
    int level = 1;  // 1 for the folders of the top chain, a parent's level + 1 below it
    std::string name;
};

struct FolderTree {
    std::vector<FolderTreeEntry> entries;
    // Parallel to entries: the key of the folder's first child, 0 (shown as "0") for none.
    std::vector<std::uint32_t> folderTable;
    // The first problem met in a damaged file; the walk left out what lay behind it.
    std::optional<PfcError> damage;
};

// Walks the chain that starts at slot 0 (entry 2) and, depth first, every folder's children.
// Only folders are listed (see recordRole); the children of other records are not visited, so
// the two lists stay paired.
FolderTree readFolderTree(const PfcBytes& file, const PfcIndex& index);

// The outline and, parallel to its entries, each folder's chain: the records of its mail items
// (those listFolderItems lists for its folder table entry, in the same order; listedItem reads
// each) and the problem that ended the chain, from one walk of the chains. The outline's damage
// is the first problem met anywhere. A record entered once is not entered again from another
// chain. A mail record is kept only when its listing can be read, so that reading it later
// cannot fail.
struct FolderChain {
    std::vector<std::uint32_t> mail;
    std::optional<PfcError> damage;
};
struct FolderOutline {
    FolderTree tree;
    std::vector<FolderChain> chains;
};
FolderOutline readFolderOutline(const PfcBytes& file, const PfcIndex& index);

}  // namespace qb::pfc
