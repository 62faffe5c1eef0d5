// The sample installation read back with the format layer and the settings file: what the
// README and the demo promise is really in the files.
#include <gtest/gtest.h>

#include <map>

#include "aolstore/format/FolderListing.h"
#include "aolstore/format/FolderTree.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/UsersDat.h"
#include "samples/SampleInstallation.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "transfer/MemoSplitter.h"
#include "transfer/OutboxMemoParser.h"

namespace qb::samples {
namespace {

// A mail store read from disk and parsed in one go: the constructor reads the bytes, scans the
// index from them and builds the folder tree from both. It does not check the tree for damage; a
// test that depends on a whole tree checks tree.damage itself.
struct Store {
    explicit Store(const std::filesystem::path& path)
        : bytes(test::readFile(path)),
          file(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
          index(pfc::PfcIndex::scan(file)),
          tree(pfc::readFolderTree(file, index)) {}
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : tree.entries) names.push_back(e.name);
        return names;
    }
    // Takes the folder's position in the tree, counted from 0. at() throws for a position past the
    // table, so a wrong number fails the test instead of reading out of bounds.
    std::vector<pfc::ListedItem> items(std::size_t folder) const {
        return pfc::listFolderItems(file, index, tree.folderTable.at(folder)).items;
    }
    // The order of these four members matters: C++ initialises them as declared, and each one is
    // built from those before it. With file above bytes, the span would be taken from a string not
    // yet constructed.
    std::string bytes;
    pfc::PfcBytes file;
    pfc::PfcIndex index;
    pfc::FolderTree tree;
};

class SampleInstallationTest : public ::testing::Test {
protected:
    // Has to stay above sample, whose initialiser lays the files out in this directory. The
    // fixture is built anew for each test, so changes made by one test do not reach the next.
    test::TempDir dir;
    SampleInstallation sample = writeSampleInstallation(dir.path());
};

TEST_F(SampleInstallationTest, SettingsPointAtTheSample) {
    const Settings settings(sample.settingsFile);
    EXPECT_EQ(settings.readSetting("Files", "Pilot", ""), sample.pilotDir.string());
    EXPECT_EQ(settings.readSetting("Files", "AOL", ""), sample.aolDir.string());
    // The stored AOL path keeps its closing separator.
    EXPECT_EQ(settings.readSetting("Files", "AOL", "").back(), '/');
    EXPECT_EQ(settings.readSetting("Files", "User Name", ""), "bobhale");
    // Numbers are stored with a leading space in the place of the sign, and readSetting returns
    // that space too, so the expected text is " 3" and not "3".
    EXPECT_EQ(settings.readSetting("PFC", "Last Folder", ""), " 3");
    EXPECT_EQ(settings.readSetting("Bob Hale", "inbox", ""), " 1");
    EXPECT_EQ(settings.readSetting("Anne Leroux", "outbox", ""), " 2");
    EXPECT_EQ(settings.readSetting("Options", "Move Sent", ""), " 1");
    EXPECT_TRUE(std::filesystem::exists(sample.aolDir / "organize" / "anneleroux"));
}

TEST_F(SampleInstallationTest, BobsLastFolderHoldsUnreadMailOfEveryKind) {
    const Store store(sample.mailStore);
    ASSERT_FALSE(store.tree.damage.has_value());
    EXPECT_EQ(store.folderNames(),
              (std::vector<std::string>{"Mail", "Family", "Work", "Incoming FlashMail", "Outgoing FlashMail",
                                        "Newsgroups", "rec.gardens.roses"}));
    std::vector<std::string> texts;
    std::size_t unread = 0, split = 0;
    for (const auto& item : store.items(static_cast<std::size_t>(sample.lastFolder))) {
        // The folder may hold read mail as well; only unread items go into the counts and into
        // texts, so texts[0] is the first unread letter and not necessarily the first item.
        if (!pfc::isUnreadStatus(store.file.u8(pfc::offsetOfKey(item.key) + pfc::kStatusOffset, "status")))
            continue;
        ++unread;
        const auto rendered = pfc::renderMessage(store.file, store.index, item.key);
        split += splitIntoMemos(rendered.text, rendered.titleLine.value_or("")).size() > 1;
        texts.push_back(rendered.text);
    }
    EXPECT_EQ(unread, static_cast<std::size_t>(sample.unreadInLastFolder));
    EXPECT_EQ(split, 1u) << "one letter is long enough for several memos";
    // Guards texts[0] and texts[1] below.
    ASSERT_GE(texts.size(), 2u);
    // The 40 characters are the title (18) and its line break (2), the From line (16) and its line
    // break (2), then the first two letters of the To line.
    EXPECT_EQ(texts[0].substr(0, 40), "Dinner on Saturday\r\nFrom: AnneLeroux\r\nTo");
    EXPECT_NE(texts[1].find("Cc: JennyHale\r\n\r\nFile: heidelberg.jpg (48213 bytes)\r\n\r\nHello Bob,\r\n"),
              std::string::npos);
}

TEST_F(SampleInstallationTest, NewsgroupPostingRendersAsNews) {
    const Store store(sample.mailStore);
    // Position 6, counted from 0, is the seventh folder of Bob's tree: rec.gardens.roses, below
    // Newsgroups.
    const auto postings = store.items(6);
    ASSERT_FALSE(postings.empty());
    const auto rendered = pfc::renderMessage(store.file, store.index, postings[0].key);
    EXPECT_EQ(rendered.titleLine, "News: Black spot on climbing roses\r\n");
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the rest of the text.
    EXPECT_EQ(rendered.text.rfind("News: Black spot on climbing roses\r\n\r\nAfter the wet winter", 0), 0u);
}

TEST_F(SampleInstallationTest, AnnesStoreHasTheFrenchFolderNames) {
    const Store store(sample.aolDir / "organize" / "anneleroux");
    const auto names = store.folderNames();
    // Folder names are compared as raw single bytes: E9 is the accented e and E0 the accented a of
    // code page 1252. A name converted to UTF-8 would not match.
    EXPECT_NE(std::find(names.begin(), names.end(), "Courrier retir\xE9"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Courrier \xE0 envoyer"), names.end());
}

TEST_F(SampleInstallationTest, PilotUsersHaveTheirCategoriesAndOutboxLetters) {
    const std::string users = test::readFile(sample.pilotDir / "users.dat");
    const auto list = pilot::parseUsersDat(pilot::bytesOf(users));
    ASSERT_EQ(list.users.size(), 2u);
    EXPECT_EQ(list.users[0].name, "Bob Hale");
    EXPECT_EQ(list.users[1].directory, "LerouxA");

    std::map<std::string, int> outbox;  // To of each live OutBox memo ("" for none)
    // The outbox counts are added up over both users, so the map below describes six live letters
    // in all and does not tell whose pad a letter is in.
    for (const auto& user : list.users) {
        const std::string memo = test::readFile(sample.pilotDir / user.directory / "memopad" / "memopad.dat");
        const auto data = pilot::bytesOf(memo);
        const auto layout = pilot::readMemoFileLayout(data, user.directory);
        // Checked before the names are indexed. Category numbers in the records start at 1 while
        // the vector starts at 0, hence the - 1 in the lines below.
        ASSERT_GE(layout.categoryNames.size(), 3u);
        EXPECT_EQ(layout.categoryNames[kSampleInBoxCategory - 1], "InBox");
        EXPECT_EQ(layout.categoryNames[kSampleOutBoxCategory - 1], "OutBox");
        EXPECT_EQ(layout.categoryNames[kSampleSentMailCategory - 1], "SentMail");
        for (const auto& r : pilot::readMemoRecords(data, layout.firstTextOffset()))
            if (r.live() && r.category == kSampleOutBoxCategory)
                ++outbox[parseOutboxMemo(memo.substr(r.text.textStart, r.text.length), "").To];
    }
    // English, French and German header words, and one letter that names nobody.
    EXPECT_EQ(outbox, (std::map<std::string, int>{
                          {"", 1}, {"AnneLeroux", 1}, {"BobHale", 1}, {"KlausM", 1}, {"MarieD", 2}}));
}

TEST_F(SampleInstallationTest, LayingOutAgainGivesTheSameFilesAndSparesOthers) {
    test::writeFile(dir / "notes.txt", "mine");
    const std::string before = test::readFile(sample.memoFile);
    // The memo file is spoiled first: if the second layout left existing files alone, "changed"
    // would remain and the comparison with the earlier bytes would fail.
    test::writeFile(sample.memoFile, "changed");
    writeSampleInstallation(dir.path());
    EXPECT_EQ(test::readFile(sample.memoFile), before);
    EXPECT_EQ(test::readFile(dir / "notes.txt"), "mine");
}

}  // namespace
}  // namespace qb::samples
