// The large mail stores read back with the format layer: their length, folder outline, item
// counts, the batch folder a transfer takes, and the free entries for messages written later
// (their bytes are pinned in PinnedBytesTest).
#include <gtest/gtest.h>

#include <algorithm>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "samples/LargeInstallation.h"
#include "transfer/MemoSplitter.h"
#include "ui/forms/Controls.h"

namespace qb::samples {
namespace {

// What a store holds once it is parsed again, for comparison with its plan. The folder and item
// figures come from walking the folder tree, freeSlots from the index alone.
struct ReadBack {
    std::size_t folders = 0;
    int depth = 0;
    std::size_t items = 0;
    std::size_t largestFolder = 0;
    std::vector<pfc::ListedItem> firstFolder;
    std::size_t freeSlots = 0;
};

// Parses a built store from its bytes and totals what it holds. Damage is reported with EXPECT
// because ASSERT returns without a value and this function must return one; the walk therefore
// goes on and the caller still compares the totals.
ReadBack readBack(const std::string& bytes) {
    const pfc::PfcBytes file(
        pfc::PfcBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    const auto index = pfc::PfcIndex::scan(file);
    const auto tree = pfc::readFolderTree(file, index);
    EXPECT_FALSE(tree.damage.has_value());
    ReadBack r;
    r.folders = tree.entries.size();
    for (std::size_t f = 0; f < tree.entries.size(); ++f) {
        r.depth = std::max(r.depth, tree.entries[f].level);
        // folderTable runs parallel to entries, so the same f picks the same folder in both.
        const auto listing = pfc::listFolderItems(file, index, tree.folderTable[f]);
        EXPECT_FALSE(listing.damage.has_value());
        r.items += listing.items.size();
        r.largestFolder = std::max(r.largestFolder, listing.items.size());
        if (f == 0) r.firstFolder = listing.items;
    }
    // A slot holding 1 counts as free. The comparison adds 0 or 1, so the sum is the number of
    // such slots.
    for (const auto slot : index.slots()) r.freeSlots += slot == 1;
    return r;
}

TEST(LargeMailStore, HoldsWhatItsPlanSaysAtEverySize) {
    for (const LargeSize size : kLargeSizes) {
        SCOPED_TRACE(std::string(largeSizeName(size)));
        const LargeStorePlan plan = largeStorePlan(size);
        const std::string bytes = buildLargeStore(plan);
        EXPECT_EQ(bytes.size(), plan.bytes);
        const ReadBack r = readBack(bytes);
        EXPECT_EQ(r.folders, plan.folders);
        EXPECT_EQ(r.depth, plan.depth);
        EXPECT_EQ(r.items, plan.items);
        // A lower bound, not an equality: the count takes in every slot that holds 1, and a store
        // may have more of them than the plan asks for.
        EXPECT_GE(r.freeSlots, plan.freeEntries);
        EXPECT_LE(r.largestFolder, kListCapacity);

        // The batch folder: unread mail only, a tenth of it long enough for several memos.
        const pfc::PfcBytes file(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        const auto index = pfc::PfcIndex::scan(file);
        ASSERT_EQ(r.firstFolder.size(), plan.batch);
        std::size_t split = 0;
        for (const auto& item : r.firstFolder) {
            EXPECT_EQ(file.u8(pfc::offsetOfKey(item.key) + pfc::kStatusOffset, "status"), pfc::kStatusNew);
            const auto rendered = pfc::renderMessage(file, index, item.key);
            // The next line dereferences titleLine, so a message without one has to end the test
            // here.
            ASSERT_TRUE(rendered.titleLine.has_value());
            // Adds 1 for a message cut into two or more memos, however many: one that gives three
            // memos still counts once.
            split += splitIntoMemos(rendered.text, *rendered.titleLine).size() > 1;
        }
        EXPECT_EQ(split, plan.longInBatch);

        const auto outgoing = pfc::collectFlashMailFolder(file, index, pfc::FlashMailFolder::Outgoing);
        EXPECT_TRUE(outgoing.nameAccepted);
        EXPECT_EQ(outgoing.hasChildren, plan.outgoing > 0);
        EXPECT_TRUE(outgoing.unread.empty());
    }
}

TEST(LargeMailStore, TwoFolderStoreHoldsTheSameNumberOfItemsInTwoFolders) {
    const LargeStorePlan plan = twoFolderStorePlan();
    const std::string bytes = buildLargeStore(plan);
    EXPECT_EQ(bytes.size(), largeStorePlan(LargeSize::Full).bytes);
    const ReadBack r = readBack(bytes);
    EXPECT_EQ(r.folders, 2u);
    EXPECT_EQ(r.items, 40'000u);
    // Two folders share 40,000 items, so the fuller one has at least 20,000; this can hold only
    // while kListCapacity is no smaller than that.
    EXPECT_LE(r.largestFolder, kListCapacity);
    EXPECT_GT(r.firstFolder.size(), 0u);
}

}  // namespace
}  // namespace qb::samples
