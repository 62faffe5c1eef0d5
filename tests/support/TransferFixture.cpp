/*
 * Lays out the files of a transfer test on disk and reads the mail store and memo file back
 * afterwards. transferStore and transferMemoPad return builders that a test can extend before
 * layOutTransfer writes them. The readers load the file anew on each call, so they show what is on
 * disk at that moment.
 */
#include "support/TransferFixture.h"

#include "aolstore/format/FlashMailFolder.h"
#include "aolstore/format/MessageKey.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcRecord.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "support/TempDir.h"

namespace qb::test {

TransferStore transferStore(std::size_t freeEntries) {
    using samples::PfcBuilder;
    TransferStore s;
    s.mail = s.builder.addFolder(PfcBuilder::kRoot, "Mail");
    s.lunch = s.builder.addMail(s.mail, "ann@aol.com", "jdoe", "Lunch", "Noon at the usual place.", '%');
    s.budget = s.builder.addMail(s.mail, "bob@aol.com", "jdoe", "Budget", "Figures attached.", '#');
    s.minutes = s.builder.addMail(s.mail, "cy@aol.com", "jdoe", "Minutes", "As agreed.", '&');
    s.builder.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Incoming,
                                 PfcBuilder::kIncomingEnglish);
    s.builder.addFlashMailFolder(PfcBuilder::kRoot, samples::PfcFlashMail::Outgoing,
                                 PfcBuilder::kOutgoingEnglish);
    s.builder.addFreeEntries(freeEntries);
    return s;
}

samples::MemoPadBuilder transferMemoPad() {
    samples::MemoPadBuilder memos("JoDoe");
    // The order matters: it gives the categories the numbers 1, 2 and 3, which transferSettings
    // and the constants kInBox, kOutBox and kSentMail repeat.
    memos.addCategory("InBox", "InBox").addCategory("OutBox", "OutBox").addCategory("SentMail", "SentMail");
    return memos;
}

std::vector<MemoRecord> readMemos(const std::filesystem::path& memoFile, const std::string& userDirectory) {
    const std::string bytes = readFile(memoFile);
    const auto data = pilot::bytesOf(bytes);
    const auto layout = pilot::readMemoFileLayout(data, userDirectory);
    std::vector<MemoRecord> result;
    // The layout says where the first text starts, so it has to be read before the records.
    for (const auto& r : pilot::readMemoRecords(data, layout.firstTextOffset()))
        result.push_back({r.status, r.category, bytes.substr(r.text.textStart, r.text.length)});
    return result;
}

namespace {

// A store file with its index. file is built from bytes and index from file, and members are
// initialised in declaration order, so the three must stay in this order.
struct LoadedStore {
    std::string bytes;
    pfc::PfcBytes file;
    pfc::PfcIndex index;
    explicit LoadedStore(const std::filesystem::path& path)
        : bytes(readFile(path)),
          file({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, path.string()),
          index(pfc::PfcIndex::scan(file)) {}
};

}  // namespace

std::vector<StoredMessage> outgoingFolder(const std::filesystem::path& pfcFile) {
    const LoadedStore store(pfcFile);
    const auto folder = store.index.recordOffset(pfc::entryOf(pfc::FlashMailFolder::Outgoing));
    std::vector<StoredMessage> result;
    // A store whose index has no Outgoing folder gives an empty list, not an error.
    if (!folder) return result;
    // Follows the chain from the first child through each next sibling; ref 0 ends it. A ref
    // without a record also ends the walk, and the messages found so far are returned.
    for (std::uint32_t ref = pfc::firstChild(store.file, *folder); ref != 0;) {
        const auto offset = store.index.recordOffset(ref);
        if (!offset) break;
        result.push_back({pfc::keyOfOffset(*offset), pfc::recordStatus(store.file, *offset),
                          pfc::recordText(store.file, *offset),
                          pfc::renderMessage(store.file, store.index, pfc::keyOfOffset(*offset)).text});
        ref = pfc::nextSibling(store.file, *offset);
    }
    return result;
}

std::uint8_t statusOf(const std::filesystem::path& pfcFile, std::uint32_t key) {
    // The key is turned straight back into an offset without asking the index, so it must belong
    // to a record of this same file, such as a key from outgoingFolder.
    const LoadedStore store(pfcFile);
    return pfc::recordStatus(store.file, pfc::offsetOfKey(key));
}

std::string transferSettings(const Installation& inst, const std::string& options) {
    // The options land under the [Options] heading at the very end, so a caller passes bare lines
    // without a heading of their own.
    return "[Files]\r\nPilot=" + inst.pilotDirText() + "\r\nAOL=" + inst.aolDirText() +
           "\r\nUser Name=jdoe\r\n[Jo Doe]\r\ninbox= 1\r\noutbox= 2\r\nsentmail= 3\r\n[Options]\r\n" +
           options;
}

void layOutTransfer(const Installation& inst, const samples::PfcBuilder& store,
                    const samples::MemoPadBuilder& memos, const std::string& options) {
    inst.writeStore("jdoe", store);
    samples::UsersDatBuilder users;
    // "Jo Doe" is also the section name in transferSettings, and "JoDoe" the directory the memo
    // file goes to below; they have to change together.
    users.addUser("Jo Doe", "JoDoe", 0);
    inst.writeUsers(users);
    inst.writeMemoPad("JoDoe", memos);
    writeFile(inst.iniPath(), transferSettings(inst, options));
}

}  // namespace qb::test
