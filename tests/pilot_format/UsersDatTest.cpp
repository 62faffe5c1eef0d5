#include <gtest/gtest.h>

#include "pilot/format/MemoConduit.h"
#include "pilot/format/UsersDat.h"
#include "samples/UsersDatBuilder.h"

namespace qb::pilot {
namespace {

using samples::UsersDatBuilder;
using samples::UsersDatUser;

std::vector<std::string> names(const UsersDatList& list) {
    std::vector<std::string> out;
    for (const auto& u : list.users) out.push_back(u.name + "|" + u.directory);
    return out;
}

TEST(UsersDat, SecondUserFollowsTheMarkerWhereverItLies) {
    const std::string file = UsersDatBuilder()
                                 .addUser(UsersDatUser{"UserA", "UsrA", 0, 40})
                                 .addUser("Bernard Ledoux", "LedouxB")
                                 .build();
    // The marker lies 40 bytes after the end of UsrA: 17 + 1 + 5 + 1 + 4 = 28, so at 68.
    ASSERT_EQ(file.substr(68, 3), std::string("\x00\x01\x80", 3));
    const UsersDatList list = parseUsersDat(bytesOf(file));
    EXPECT_FALSE(list.truncated);
    EXPECT_EQ(names(list), (std::vector<std::string>{"UserA|UsrA", "Bernard Ledoux|LedouxB"}));
}

TEST(UsersDat, MarkerInsideTheFirst17BytesIsNotTaken) {
    // Bytes 1..16 hold a marker with what would read as the entry "Bad"/"XY" behind it.
    const std::array<std::uint8_t, 16> header{0x00, 0x01, 0x80, 0, 0,   0,   0, 3,
                                              'B',  'a',  'd',  2, 'X', 'Y', 0, 0};
    const std::string file =
        UsersDatBuilder().setHeader(header).addUser("UserA", "UsrA").addUser("UserB", "UsrB").build();
    EXPECT_EQ(names(parseUsersDat(bytesOf(file))), (std::vector<std::string>{"UserA|UsrA", "UserB|UsrB"}));
}

TEST(UsersDat, CountDecidesHowManyEntriesAreRead) {
    struct Case {
        std::uint8_t count;
        std::size_t users;
    };
    // Count 0 reads the first entry all the same; a count beyond the markers present ends
    // with the users found.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}}) {
        SCOPED_TRACE(int(c.count));
        const std::string file = UsersDatBuilder()
                                     .addUser("Ann", "AnnD")
                                     .addUser("Bob", "BobD")
                                     .addUser("Cy", "CyD")
                                     .setCount(c.count)
                                     .build();
        const UsersDatList list = parseUsersDat(bytesOf(file));
        EXPECT_EQ(list.users.size(), c.users);
        EXPECT_FALSE(list.truncated);
    }
}

TEST(UsersDat, FileCutShortKeepsTheEntriesReadBeforeTheCut) {
    const std::string full = UsersDatBuilder()
                                 .addUser("UserA", "UsrA", 1)
                                 .addUser("UserB", "UsrB", 0)
                                 .addUser("UserC", "UsrC")
                                 .build();
    const UsersDatList whole = parseUsersDat(bytesOf(full));
    ASSERT_EQ(whole.users.size(), 3u);
    std::vector<std::size_t> markers;
    for (auto at = full.find(kUserMarker); at != std::string::npos; at = full.find(kUserMarker, at + 1))
        markers.push_back(at);
    ASSERT_EQ(markers.size(), 2u);
    // Every prefix of the file: the users read are the first ones of the whole list, and a
    // list that stopped inside an entry says so.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        const UsersDatList list = parseUsersDat(bytesOf(std::string_view(full).substr(0, length)));
        ASSERT_LE(list.users.size(), 3u);
        for (std::size_t i = 0; i < list.users.size(); ++i) {
            EXPECT_EQ(list.users[i].name, whole.users[i].name);
            EXPECT_EQ(list.users[i].directory, whole.users[i].directory);
        }
        if (!list.users.empty() && list.users.size() < 3 && !list.truncated) {
            // Stopping quietly is right only when the next user's marker is cut off.
            EXPECT_GT(markers[list.users.size() - 1] + kUserMarker.size(), length);
        }
    }
    EXPECT_TRUE(parseUsersDat(bytesOf(std::string_view(full).substr(0, 24))).truncated);  // before "UsrA"
    EXPECT_TRUE(parseUsersDat({}).truncated);
}

TEST(UsersDat, OnlyPlainNamesCanNameADirectory) {
    for (const char* ok : {"UsrA", "Ledoux B", "a.b", "..."}) EXPECT_TRUE(isPlainDirectoryName(ok)) << ok;
    for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                   std::string("..\\x"), std::string("/etc"), std::string("a\0b", 3)})
        EXPECT_FALSE(isPlainDirectoryName(bad)) << bad;
}

std::optional<std::uint8_t> actionOf(const std::string& file, std::string_view directory) {
    const auto at = findMemoConduitAction(bytesOf(file), directory);
    if (!at) return std::nullopt;
    return static_cast<std::uint8_t>(file[*at]);
}

TEST(MemoConduit, ActionByteFollowsOmemAfterTheDirectoryName) {
    const std::string file = UsersDatBuilder()
                                 .addUser("UserA", "UsrA", 1)
                                 .addUser("UserB", "UsrB", 0)
                                 .addUser("UserC", "UsrC")
                                 .build();
    EXPECT_EQ(actionOf(file, "UsrA"), 1);
    EXPECT_EQ(actionOf(file, "UsrB"), 0);
    EXPECT_EQ(actionOf(file, "UsrC"), std::nullopt);
    EXPECT_EQ(actionOf(file, "usra"), std::nullopt);  // letter case counts
    EXPECT_EQ(actionOf(file, ""), std::nullopt);
}

TEST(MemoConduit, OmemBeforeTheDirectoryNameIsNotTheUsersEntry) {
    const std::array<std::uint8_t, 16> header{'o', 'm', 'e', 'm', 1};
    const std::string file = UsersDatBuilder().setHeader(header).addUser("UserA", "UsrA").build();
    EXPECT_EQ(actionOf(file, "UsrA"), std::nullopt);
}

TEST(MemoConduit, SearchStartsTwoBytesAfterTheNameAndNeedsAByteAfterOmem) {
    struct Case {
        std::string data;
        std::optional<std::uint64_t> at;
    };
    const Case cases[] = {
        {"UsrA"
         "x"
         "omem\x01",
         std::nullopt},  // one byte after the name: skipped
        {"UsrA"
         "xy"
         "omem\x01",
         10},
        {"UsrA"
         "xy"
         "omem",
         std::nullopt},  // nothing after "omem" to read or write
        {"UsrA"
         "UsrA"
         "xy"
         "omem\x01",
         14},  // the first occurrence of the name counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(findMemoConduitAction(bytesOf(c.data), "UsrA"), c.at);
    }
}

TEST(MemoConduit, UserWithoutEntryFindsALaterUsersEntry) {
    // The search is not bounded by the user's own entry.
    const std::string file = UsersDatBuilder().addUser("UserA", "UsrA").addUser("UserB", "UsrB", 1).build();
    EXPECT_EQ(findMemoConduitAction(bytesOf(file), "UsrA"), findMemoConduitAction(bytesOf(file), "UsrB"));
}

}  // namespace
}  // namespace qb::pilot
