#include <gtest/gtest.h>

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/PfcIndex.h"
#include "support/PfcFixtures.h"

namespace qb::pfc::test {
namespace {

using samples::PfcBuilder;
using samples::PfcFlashMail;
using samples::PfcMail;
using samples::PfcRef;

void putRef(std::string& file, std::uint64_t at, std::uint32_t ref) {
    for (int i = 0; i < 3; ++i) file[at + i] = static_cast<char>(ref >> (8 * i));
}

struct Walked {
    FolderTree tree;
    std::vector<std::pair<int, std::string>> entries;
};

Walked walk(const std::string& file) {
    const PfcIndex index = PfcIndex::scan(bytesOf(file));
    Walked w{readFolderTree(bytesOf(file), index), {}};
    for (const auto& e : w.tree.entries) w.entries.emplace_back(e.level, e.name);
    return w;
}

std::vector<std::string> lines(const std::string& file, std::uint32_t key) {
    std::vector<std::string> out;
    for (const auto& item : listFolderItems(bytesOf(file), PfcIndex::scan(bytesOf(file)), key).items)
        out.push_back(item.line);
    return out;
}

TEST(FolderTree, ListsFoldersDepthFirstWithTheKeyOfEachFirstChild) {
    auto s = standardStore();
    const std::string file = s.builder.build();
    const Walked w = walk(file);
    const std::vector<std::pair<int, std::string>> expected{{1, "Mail"},
                                                            {2, "Saved"},
                                                            {3, "Work"},
                                                            {1, "Empty"},
                                                            {1, "Incoming FlashMail"},
                                                            {1, "Outgoing FlashMail"}};
    EXPECT_EQ(w.entries, expected);
    const std::vector<std::uint32_t> table{s.builder.keyOf(s.hi),  s.builder.keyOf(s.work), 0, 0, 0,
                                           s.builder.keyOf(s.sent)};
    EXPECT_EQ(w.tree.folderTable, table);
    EXPECT_FALSE(w.tree.damage);
}

TEST(FolderTree, FolderOfSubfoldersOnlyHasItsFirstChildsKeyAndListsNothing) {
    PfcBuilder b;
    const PfcRef top = b.addFolder(PfcBuilder::kRoot, "Top");
    const PfcRef a = b.addFolder(top, "Courrier retir\xE9");
    b.addMail(a, "x", "y", "in a", "body");
    b.addFolder(top, "B");
    const std::string file = b.build();
    const Walked w = walk(file);
    ASSERT_EQ(w.entries.size(), 3u);
    EXPECT_EQ(w.entries[1], std::make_pair(2, std::string("Courrier retir\xE9")));
    EXPECT_EQ(w.tree.folderTable[0], b.keyOf(a));
    EXPECT_TRUE(lines(file, w.tree.folderTable[0]).empty());
    EXPECT_EQ(lines(file, w.tree.folderTable[1]), std::vector<std::string>{"07/04\ty         \tin a"});
}

TEST(FolderTree, ItemsAreNotListedAndTheirChildrenNotVisited) {
    PfcBuilder b;
    const PfcRef f = b.addFolder(PfcBuilder::kRoot, "F");
    const PfcRef item = b.addMail(f, "x", "y", "s", "b");
    b.addFolder(item, "Hidden under an item");
    b.addFolder(f, "G");
    const Walked w = walk(b.build());
    const std::vector<std::pair<int, std::string>> expected{{1, "F"}, {2, "G"}};
    EXPECT_EQ(w.entries, expected);
    EXPECT_EQ(w.tree.folderTable.size(), w.entries.size());
}

// The folder bit makes a folder; without it mail is listed, the other records a client keeps in
// the tree (favourite places, downloads, address book entries, signatures, buddy data ...) are
// neither listed nor folders, and a type of no known kind is a folder, as older writers meant.
TEST(FolderTree, FolderBitMailTypesAndOtherKindsDecideWhatARecordIs) {
    for (const bool folderBits : {true, false}) {
        SCOPED_TRACE(folderBits ? "folders with the folder bit" : "folders told by their type");
        PfcBuilder b;
        if (!folderBits) b.withoutFolderBits();
        const PfcRef f = b.addFolder(PfcBuilder::kRoot, "F");
        for (const std::uint8_t type : {7, 8, 12, 14, 15, 20, 2, 5, 6, 17, 18, 21, 23, 24, 25, 26}) {
            PfcMail m;
            m.type = type;
            m.line = "type " + std::to_string(type);
            const PfcRef item = b.addMail(f, m);
            b.addFolder(item, "under type " + std::to_string(type));  // never visited
        }
        for (const std::uint8_t type : {0, 1, 3, 9, 13, 255})
            b.addFolder(f, "folder type " + std::to_string(type), type);
        // Mail types with the folder bit are folders; without it, only under an older writer.
        b.addFolder(f, "folder type 8", 8);
        const std::string file = b.build();
        const Walked w = walk(file);
        std::vector<std::string> names;
        for (const auto& e : w.entries) names.push_back(e.second);
        std::vector<std::string> expected{"F",
                                          "folder type 0",
                                          "folder type 1",
                                          "folder type 3",
                                          "folder type 9",
                                          "folder type 13",
                                          "folder type 255"};
        if (folderBits) expected.push_back("folder type 8");
        EXPECT_EQ(names, expected);
        std::vector<std::string> listed{"type 7", "type 8", "type 12", "type 14", "type 15", "type 20"};
        if (!folderBits) listed.push_back("folder type 8");
        EXPECT_EQ(lines(file, w.tree.folderTable[0]), listed);
    }
}

TEST(FolderTree, DeepNestingNeedsNoDeepStack) {
    PfcBuilder b;
    PfcRef parent = PfcBuilder::kRoot;
    for (int i = 0; i < 100000; ++i) parent = b.addFolder(parent, "n");
    const Walked w = walk(b.build());
    ASSERT_EQ(w.entries.size(), 100000u);
    EXPECT_EQ(w.entries.back().first, 100000);
}

// Damaged chains: the walk stops where the chain goes wrong, keeps what came before, pairs
// every tree entry with a table entry, and says what was wrong.
TEST(FolderTree, DamagedChainsEndTheWalkThereAndAreReported) {
    struct Case {
        const char* name;
        std::uint64_t field;  // record field to patch: 118 next sibling, 130 first child
        int from;             // 0 Mail, 1 Saved, 2 Empty
        std::uint32_t ref;    // 0: Mail's entry (2)
        PfcFault fault;
        std::size_t entries;
    };
    const Case cases[] = {
        {"sibling loops back to the first", 118, 2, 2, PfcFault::Loop, 4},
        {"child loops back to an ancestor", 130, 1, 2, PfcFault::Loop, 5},
        {"sibling beyond the table", 118, 0, 5000, PfcFault::BadReference, 3},
        {"sibling to a free entry", 118, 0, 14, PfcFault::BadReference, 3},
        {"child beyond the table", 130, 1, 0xFFFFFF, PfcFault::BadReference, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = standardStore();
        std::string file = s.builder.build();
        const PfcRef from[] = {s.mail, s.saved, s.empty};
        putRef(file, s.builder.offsetOf(from[c.from]) + c.field, c.ref);
        const Walked w = walk(file);
        EXPECT_EQ(w.entries.size(), c.entries);
        EXPECT_EQ(w.tree.folderTable.size(), w.entries.size());
        ASSERT_TRUE(w.tree.damage);
        EXPECT_EQ(w.tree.damage->fault(), c.fault);
        EXPECT_EQ(w.tree.damage->offset(), s.builder.offsetOf(from[c.from]) + c.field);
    }
}

TEST(FolderTree, RecordCutShortByTheEndOfTheFileEndsItsChain) {
    PfcBuilder b;
    b.setTableEnd(samples::PfcTableEnd::EndOfFile);
    b.addFolder(PfcBuilder::kRoot, "A");
    b.addFolder(PfcBuilder::kRoot, "B");
    std::string file = b.build();
    // Point entry 3 at the last bytes of the file, which cannot hold a record.
    putRef(file, b.entryOffset(3), static_cast<std::uint32_t>(file.size() - 4));
    file.replace(file.size() - 4, 3, "RS\0", 3);
    const Walked w = walk(file);
    EXPECT_EQ(w.entries.size(), 1u);
    ASSERT_TRUE(w.tree.damage);
    EXPECT_EQ(w.tree.damage->fault(), PfcFault::Truncated);
}

TEST(FolderListing, ListsItemsInChainOrderAndStopsAtALoop) {
    PfcBuilder b;
    const PfcRef f = b.addFolder(PfcBuilder::kRoot, "F");
    const PfcRef first = b.addMail(f, "a", "to1", "one", "x");
    b.addFolder(f, "sub");
    const PfcRef third = b.addMail(f, "a", "to3", "three", "x");
    std::string file = b.build();
    const auto listing = listFolderItems(bytesOf(file), PfcIndex::scan(bytesOf(file)), b.keyOf(first));
    ASSERT_EQ(listing.items.size(), 2u);
    EXPECT_EQ(listing.items[1].key, b.keyOf(third));
    EXPECT_EQ(listing.items[1].status, '%');
    EXPECT_FALSE(listing.damage);

    putRef(file, b.offsetOf(third) + 118, first);  // back to where the listing started
    const auto looped = listFolderItems(bytesOf(file), PfcIndex::scan(bytesOf(file)), b.keyOf(first));
    EXPECT_EQ(looped.items.size(), 2u);
    ASSERT_TRUE(looped.damage);
    EXPECT_EQ(looped.damage->fault(), PfcFault::Loop);
}

TEST(FolderListing, KeyOfNoRecordListsNothing) {
    const std::string file = standardStore().builder.build();
    const PfcIndex index = PfcIndex::scan(bytesOf(file));
    EXPECT_TRUE(listFolderItems(bytesOf(file), index, 0).items.empty());
    const auto past = listFolderItems(bytesOf(file), index, 0xFFFFFF);
    EXPECT_TRUE(past.items.empty());
    ASSERT_TRUE(past.damage);
    EXPECT_EQ(past.damage->fault(), PfcFault::Truncated);
}

TEST(FlashMailFolder, AcceptsTheEnglishFrenchAndGermanNamesOnly) {
    struct Case {
        FlashMailFolder which;
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {FlashMailFolder::Outgoing, PfcBuilder::kOutgoingEnglish, true},
        {FlashMailFolder::Outgoing, PfcBuilder::kOutgoingFrench, true},
        {FlashMailFolder::Outgoing, PfcBuilder::kOutgoingGerman, true},
        {FlashMailFolder::Outgoing, "Outgoing FlashM and anything after", true},
        {FlashMailFolder::Outgoing, "My Outbox", false},
        {FlashMailFolder::Outgoing, "outgoing FlashMail", false},  // byte for byte
        {FlashMailFolder::Outgoing, "Outgoing Flash", false},      // shorter than 15 bytes
        {FlashMailFolder::Outgoing, PfcBuilder::kIncomingEnglish, false},
        {FlashMailFolder::Incoming, PfcBuilder::kIncomingEnglish, true},
        {FlashMailFolder::Incoming, PfcBuilder::kIncomingFrench, true},
        {FlashMailFolder::Incoming, PfcBuilder::kIncomingGerman, true},
        {FlashMailFolder::Incoming, PfcBuilder::kOutgoingFrench, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PfcBuilder b;
        b.addFolder(PfcBuilder::kRoot, "Mail");
        b.addFlashMailFolder(
            PfcBuilder::kRoot,
            c.which == FlashMailFolder::Incoming ? PfcFlashMail::Incoming : PfcFlashMail::Outgoing, c.name);
        const std::string file = b.build();
        EXPECT_EQ(collectFlashMailFolder(bytesOf(file), PfcIndex::scan(bytesOf(file)), c.which).nameAccepted,
                  c.accepted);
    }
}

TEST(FlashMailFolder, CollectsUnreadChildrenAndRemembersTheLastRecord) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "Mail");
    const PfcRef out =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingFrench);
    const PfcRef a = b.addMail(out, "", "A", "unsent", "x", '#');
    b.addMail(out, "", "B", "sent", "x", '$');
    const PfcRef c = b.addMail(out, "", "C", "new", "x", '%');
    b.addMail(out, "", "D", "queued", "x", 'Q');
    const PfcRef e = b.addMail(out, "", "E", "old", "x", '&');
    const std::string file = b.build();
    const auto got =
        collectFlashMailFolder(bytesOf(file), PfcIndex::scan(bytesOf(file)), FlashMailFolder::Outgoing);
    EXPECT_TRUE(got.nameAccepted);
    EXPECT_TRUE(got.hasChildren);
    ASSERT_EQ(got.unread.size(), 2u);
    EXPECT_EQ(got.unread[0].key, b.keyOf(a));
    EXPECT_EQ(got.unread[0].entryRef, a);
    EXPECT_EQ(got.unread[0].line, "07/04\tA         \tunsent");
    EXPECT_EQ(got.unread[1].entryRef, c);
    EXPECT_EQ(got.lastRef, e);
    EXPECT_EQ(got.lastOffset, b.offsetOf(e));
    EXPECT_EQ(got.folderOffset, b.offsetOf(out));
}

TEST(FlashMailFolder, FolderWithOnlyReadChildrenStillHasChildren) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "Mail");
    const PfcRef out =
        b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingEnglish);
    b.addMail(out, "", "A", "s", "x", '$');
    const PfcRef last = b.addMail(out, "", "B", "s", "x", 'R');
    const std::string file = b.build();
    const auto got =
        collectFlashMailFolder(bytesOf(file), PfcIndex::scan(bytesOf(file)), FlashMailFolder::Outgoing);
    EXPECT_TRUE(got.unread.empty());
    EXPECT_TRUE(got.hasChildren);
    EXPECT_EQ(got.lastRef, last);
}

TEST(FlashMailFolder, EmptyOrMissingFolder) {
    PfcBuilder b;
    b.addFolder(PfcBuilder::kRoot, "Mail");
    b.addFlashMailFolder(PfcBuilder::kRoot, PfcFlashMail::Outgoing, PfcBuilder::kOutgoingGerman);
    const std::string file = b.build();
    const PfcIndex index = PfcIndex::scan(bytesOf(file));
    const auto empty = collectFlashMailFolder(bytesOf(file), index, FlashMailFolder::Outgoing);
    EXPECT_TRUE(empty.nameAccepted);
    EXPECT_FALSE(empty.hasChildren);
    EXPECT_TRUE(empty.unread.empty());
    EXPECT_FALSE(empty.damage);
    // Entry 7 was never given a record: it is free, so there is no folder to accept.
    const auto missing = collectFlashMailFolder(bytesOf(file), index, FlashMailFolder::Incoming);
    EXPECT_FALSE(missing.nameAccepted);
    ASSERT_TRUE(missing.damage);
    EXPECT_EQ(missing.damage->fault(), PfcFault::BadFolder);
}

}  // namespace
}  // namespace qb::pfc::test

namespace qb::pfc::test {
namespace {

// What a walk gives, damage included, for comparing two walks of one file.
std::string walkedText(const std::string& file, const PfcIndex& index) {
    const PfcBytes bytes = bytesOf(file);
    const FolderTree tree = readFolderTree(bytes, index);
    std::string out = tree.damage ? tree.damage->what() : "";
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        out += "\n" + std::to_string(tree.entries[i].level) + " " + tree.entries[i].name;
        const FolderListing listing = listFolderItems(bytes, index, tree.folderTable[i]);
        for (const auto& item : listing.items) out += "\n  " + item.line + " " + std::to_string(item.key);
        if (listing.damage) out += std::string("\n  ! ") + listing.damage->what();
    }
    return out;
}

// The same from the one walk that gathers the outline and every folder's chain.
std::string outlineText(const std::string& file, const PfcIndex& index) {
    const PfcBytes bytes = bytesOf(file);
    const FolderOutline outline = readFolderOutline(bytes, index);
    const FolderTree& tree = outline.tree;
    EXPECT_EQ(outline.chains.size(), tree.entries.size());
    std::string out = tree.damage ? tree.damage->what() : "";
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        out += "\n" + std::to_string(tree.entries[i].level) + " " + tree.entries[i].name;
        forEachListed(bytes, outline.chains[i].mail, [&](const ListedLine& item) {
            out += "\n  " + std::string(item.line) + " " + std::to_string(item.key);
        });
        if (outline.chains[i].damage) out += std::string("\n  ! ") + outline.chains[i].damage->what();
    }
    return out;
}

// The standard store cut at every seventh byte, and spoiled by a sibling reference of the item
// Hi set to each of refs.
std::vector<std::string> cutAndSpoiledStores(std::initializer_list<std::uint32_t> refs) {
    auto s = standardStore();
    const std::string whole = s.builder.build();
    std::vector<std::string> files;
    for (std::size_t cut = 19; cut <= whole.size(); cut += 7) files.push_back(whole.substr(0, cut));
    for (const std::uint32_t ref : refs) {
        std::string f = whole;
        putRef(f, s.builder.offsetOf(s.hi) + 118, ref);
        files.push_back(f);
    }
    return files;
}

// The links the scan keeps stand for the records' own bytes: a walk that reads every record
// from the file meets the same folders, items and damage, however the file is cut or spoiled.
TEST(FolderWalk, ScannedLinksWalkAsTheRecordsThemselves) {
    // A reference turned back into the chain, and one to no record.
    for (const std::string& file : cutAndSpoiledStores({2u, 0xFFFFu})) {
        SCOPED_TRACE(file.size());
        const PfcIndex scanned = PfcIndex::scan(bytesOf(file));
        EXPECT_EQ(walkedText(file, scanned), walkedText(file, PfcIndex(scanned.slots())));
    }
}

// One walk gathers what the outline and each folder's own listing give, damage included, from
// the scanned links and from the records themselves.
TEST(FolderWalk, TheOutlineGathersEachFolderAsItsListingDoes) {
    for (const std::string& file : cutAndSpoiledStores({0xFFFFu})) {
        SCOPED_TRACE(file.size());
        const PfcIndex scanned = PfcIndex::scan(bytesOf(file));
        EXPECT_EQ(outlineText(file, scanned), walkedText(file, scanned));
        EXPECT_EQ(outlineText(file, PfcIndex(scanned.slots())), walkedText(file, scanned));
    }
}

// A chain that leads into another one (here Hi's sibling back to the folder Mail, in the top
// chain) is damage of the folder whose chain it is: a listing of Mail's chain alone would walk
// on into the top chain and find nothing wrong.
TEST(FolderWalk, TheOutlineTellsAChainLedIntoAnotherAsItsFoldersDamage) {
    auto s = standardStore();
    std::string file = s.builder.build();
    putRef(file, s.builder.offsetOf(s.hi) + 118, 2);
    const FolderOutline outline = readFolderOutline(bytesOf(file), PfcIndex::scan(bytesOf(file)));
    ASSERT_EQ(outline.tree.entries.at(0).name, "Mail");
    const auto& damage = outline.chains.at(0).damage;
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->fault(), PfcFault::Loop);
    EXPECT_EQ(damage->offset(), s.builder.offsetOf(s.hi) + 118);
    EXPECT_EQ(outline.chains.at(0).mail, std::vector<std::uint32_t>{s.builder.offsetOf(s.hi)});
    for (std::size_t i = 1; i < outline.chains.size(); ++i) EXPECT_FALSE(outline.chains[i].damage);
}

}  // namespace
}  // namespace qb::pfc::test
