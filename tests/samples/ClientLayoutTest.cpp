// The sample and large files read the way other tools of each format read them: a PFC file by
// its magic, its index block's stored length and the folder bit of its records; a memopad.dat by
// its version tag and the schema of its records. Each check here reads the bytes itself, so it
// does not lean on the program's own readers; where both read the same thing they must agree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/PfcIndex.h"
#include "pilot/format/MemoFileLayout.h"
#include "samples/LargeInstallation.h"
#include "samples/SampleInstallation.h"
#include "support/TempDir.h"

namespace qb::samples {
namespace {

std::uint32_t u32(const std::string& b, std::uint64_t at) {
    if (at + 4 > b.size()) throw std::out_of_range("read past the end at " + std::to_string(at));
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
std::uint16_t u16(const std::string& b, std::uint64_t at) { return static_cast<std::uint16_t>(u32(b, at)); }

// What a client-layout reader makes of a mail store: every folder by the folder bit, in the
// order of the tree, and how many mail items hang in it.
struct ClientStore {
    std::vector<std::string> folders;
    std::size_t mailItems = 0;
};

ClientStore readAsTheClientLays(const std::string& b) {
    ClientStore out;
    EXPECT_EQ(b.substr(0, 8), "AOLVM100");
    const std::uint32_t p = u32(b, 16);
    EXPECT_EQ(b.substr(p, 4), std::string("RS\x01\x00", 4));
    const std::uint32_t length = u32(b, p + 4), count = u32(b, p + 8);
    EXPECT_EQ(count, length / 4 - 1);
    EXPECT_LE(p + 8ull + length, b.size());
    const auto entry = [&](std::uint32_t ref) {
        if (ref >= count) throw std::out_of_range("reference " + std::to_string(ref) + " past the table");
        return u32(b, p + 12 + 4ull * ref);
    };
    const std::function<void(std::uint32_t, std::uint32_t, bool)> visit = [&](std::uint32_t ref,
                                                                              std::uint32_t parent,
                                                                              bool top) {
        for (; ref != 0; ref = u32(b, entry(ref) + 118)) {
            const std::uint32_t at = entry(ref);
            SCOPED_TRACE("record " + std::to_string(ref));
            EXPECT_EQ(b.substr(at, 4), std::string("RS\0\0", 4));
            EXPECT_EQ(u32(b, at + 4), 126u);
            EXPECT_EQ(u32(b, at + 126), parent);
            if (u16(b, at + 10) & 1) {
                out.folders.push_back(b.substr(at + 26, b.find('\0', at + 26) - at - 26));
                visit(u32(b, at + 130), ref, false);
            } else {
                const std::uint16_t type = u16(b, at + 8);
                EXPECT_TRUE(type == 7 || type == 8 || type == 12 || type == 14 || type == 15 || type == 20);
                // The content record: "AOLH" and a first field of tag 1, type 2, value 0.
                const std::uint32_t content = entry(u32(b, at + 114));
                EXPECT_EQ(b.substr(content + 8, 4), "AOLH");
                EXPECT_EQ(b.substr(content + 16, 5), std::string("\x01\x00\x02\x00\x00", 5));
                ++out.mailItems;
            }
            if (top) return;
        }
    };
    visit(1, 0, true);
    return out;
}

// The same folders in the same order, and as many messages, as the program's own readers find.
void expectStoreAsTheClientLays(const std::string& bytes) {
    const ClientStore client = readAsTheClientLays(bytes);
    const pfc::PfcBytes file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const pfc::PfcIndex index = pfc::PfcIndex::scan(file);
    const pfc::FolderTree tree = pfc::readFolderTree(file, index);
    std::vector<std::string> ours;
    std::size_t items = 0;
    for (std::size_t i = 0; i < tree.entries.size(); ++i) {
        ours.push_back(tree.entries[i].name);
        items += pfc::listFolderItems(file, index, tree.folderTable[i]).items.size();
    }
    // The client's reader also counts the root, the first folder of its tree.
    ASSERT_FALSE(client.folders.empty());
    EXPECT_EQ(std::vector<std::string>(client.folders.begin() + 1, client.folders.end()), ours);
    EXPECT_EQ(client.mailItems, items);
    EXPECT_GT(items, 0u);
}

// The version tag, the stored path as a counted string right after it, and the 30 bytes of the
// record schema before the field count that tell a Palm Desktop's reader how records are laid.
void expectMemoFileAsThePalmDesktopLays(const std::string& b, std::string_view directory) {
    EXPECT_EQ(b.substr(0, 4), std::string("\x00\x01\x50\x4D", 4));
    const auto layout = pilot::readMemoFileLayout(pilot::bytesOf(b), directory);
    EXPECT_EQ(static_cast<std::uint8_t>(b[4]), layout.pathEnd - 5) << "the stored path is the string at 4";
    const std::string schema(
        "\x06\0\0\0"                             // fields per record
        "\0\0\0\0\x01\0\0\0\x02\0\0\0"           // positions of the record id, the status and the placement
        "\x06\0"                                 // the field count
        "\x01\0\x01\0\x01\0\x05\0\x06\0\x01\0",  // the fields' type codes
        30);
    EXPECT_EQ(b.substr(layout.countOffset - 30, 30), schema);
}

TEST(ClientLayout, SampleInstallationIsLaidAsTheClientsLayTheirFiles) {
    test::TempDir dir;
    const SampleInstallation s = writeSampleInstallation(dir.path());
    {
        SCOPED_TRACE("bobhale");
        expectStoreAsTheClientLays(test::readFile(s.mailStore));
    }
    {
        SCOPED_TRACE("anneleroux");
        expectStoreAsTheClientLays(test::readFile(s.aolDir / "organize" / "anneleroux"));
    }
    for (const std::string_view user : {kSampleBobPilotDirectory, kSampleAnnePilotDirectory}) {
        SCOPED_TRACE(std::string(user));
        expectMemoFileAsThePalmDesktopLays(test::readFile(s.pilotDir / user / "memopad" / "memopad.dat"),
                                           user);
    }
}

TEST(ClientLayout, LargeStoresAreLaidAsTheClientsLayTheirFiles) {
    expectStoreAsTheClientLays(buildLargeStore(largeStorePlan(LargeSize::Hundredth)));
    expectMemoFileAsThePalmDesktopLays(buildLargeMemoPad(LargeSize::Hundredth, "LargeA"), "LargeA");
}

}  // namespace
}  // namespace qb::samples
