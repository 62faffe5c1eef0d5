/*
 * Provides the Pilot Desktop side's operations and picks, from what the Pilot directory holds,
 * between it and the J-Pilot side. Reads take a view of the kept memo file and find the records
 * through its layout; changes to existing memos are handed on to the functions of the same name.
 * New memos follow a fixed order of add, finish and commit, with a scratch file between the last
 * two. The base class fills the window lists from a side's readMemos and shows a FileError as
 * empty lists, where the side's own operations let it through.
 */
#include "pilot/PilotSide.h"

#include "pilot/JPilotSide.h"
#include "pilot/MemoIndex.h"
#include "pilot/MergeMemoRecords.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotUsers.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
#include "pilot/format/PalmDatabase.h"
#include "platform/FileSystem.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace {

constexpr std::string_view kHotSyncDesktopTip = "Switches the Memo Pad conduit of the Pilot user's HotSync";

// How much of the new records is gathered before it goes to the scratch file.
constexpr std::size_t kScratchPiece = 256 * 1024;

// A value that matches no case keeps its number in the word, so the command still shows what the
// file holds.
std::string memoStatusWord(std::uint8_t status) {
    switch (status) {
        case 0: return "unchanged";
        case kStatusAdded: return "added";
        case kStatusChanged: return "changed";
        case kStatusDeleted: return "deleted";
        default: return "status " + std::to_string(status);
    }
}

// The new records go to Temp2.tmp beside memopad.dat in a few large writes, and are merged
// into it in one rename.
class DesktopNewMemos final : public NewMemos {
public:
    DesktopNewMemos(Hub& hub, std::uint8_t category)
        : hub_(hub), category_(category), path_(scratchFilePath(hub).value()) {
        // A leftover of an earlier run goes; anything else standing there is refused.
        clearFixedName(path_);
        // Opened here and not in the initialiser list, because the name has to be cleared first.
        scratch_.emplace(path_, OpenMode::CreateNew);
    }
    // The destructor removes the file at path_, so a second object with the same path would delete
    // it under the first.
    DesktopNewMemos(const DesktopNewMemos&) = delete;
    DesktopNewMemos& operator=(const DesktopNewMemos&) = delete;
    ~DesktopNewMemos() override {
        // The file is closed before it is removed, since some systems refuse to delete an open
        // one.
        scratch_.reset();
        if (!merged_) (void)removeFile(path_);  // the next run clears the name first
    }

    void add(std::string_view text) override {
        gathered_ += encodeNewMemoRecord(text, category_);
        ++records_;
        // The buffer holds less than one piece between calls, so memory stays bounded however many
        // memos come in.
        if (gathered_.size() >= kScratchPiece) writeGathered();
    }
    std::uint32_t count() const override { return records_; }
    // Writes the remainder that never reached a full piece, then closes the file. commit passes on
    // only the record count, so the bytes must be in the scratch file by then.
    void finish() override {
        if (!gathered_.empty()) writeGathered();
        scratch_->close();
    }
    void commit(const std::function<void(const BinaryFile::Identity&)>& beforeCommit) override {
        mergeMemoRecords(hub_, records_, beforeCommit);
        // Reached only when the merge did not throw; otherwise the destructor still removes the
        // scratch file.
        merged_ = true;  // the merge has removed it
    }

private:
    void writeGathered() {
        scratch_->writeAt(written_, gathered_);
        // Offset of the next piece: after pieces of 262,200 and 1,000 bytes it is 263,200.
        written_ += gathered_.size();
        gathered_.clear();
    }

    Hub& hub_;
    std::uint8_t category_;
    std::filesystem::path path_;
    std::optional<BinaryFile> scratch_;
    std::string gathered_;
    std::uint64_t written_ = 0;
    std::uint32_t records_ = 0;
    bool merged_ = false;
};

// The Pilot Desktop: users.dat and each user's memopad.dat, through the operations on them.
class DesktopPilotSide final : public PilotSide {
public:
    PilotKind kind() const override { return PilotKind::Desktop; }
    void loadUsers(Hub& hub) const override {
        hub.form1.Label26.toolTip = kHotSyncDesktopTip;
        hub.form1.Label26.setEnabled(true);
        loadPilotUsers(hub);
    }
    std::optional<std::filesystem::path> memoFilePath(const Hub& hub) const override {
        return currentMemoFilePath(hub);
    }
    // The qualified name is needed: without it the call would find this member and recurse without
    // end. The same holds for the forwarding members below.
    FileError noMemoFileNamed(const Hub& hub) const override { return pilot::noMemoFileNamed(hub); }
    // There is no program to end first; a locked memo file is reported by checkWritable.
    std::optional<std::string> busyWith(const Hub&) const override { return std::nullopt; }
    std::vector<PilotMemo> memos(const Hub& hub) const override {
        const auto path = currentMemoFilePath(hub);
        if (!path) throw pilot::noMemoFileNamed(hub);
        const KeptFile::View file = hub.memoFile.view(*path);
        // currentUserDirectory can be dereferenced because a path was named above, which takes a
        // selected user.
        const MemoFileLayout layout =
            readMemoFileLayout(file.bytes(), *currentUserDirectory(hub), file.path());
        std::vector<PilotMemo> out;
        walkMemoRecords(file.bytes(), layout.firstTextOffset(), [&](const MemoRecordRef& r) {
            if (!r.live()) return;
            // The key is built from the category and the record's offset, so it names a place in
            // the file as read. textAt copies the text, so the result does not depend on the view.
            out.push_back({formatMemoKey(r.category, r.prefixOffset), r.category, memoStatusWord(r.status),
                           *textAt(file.bytes(), r.text.textStart, r.text.length)});
        });
        return out;
    }
    std::unique_ptr<MemoReading> readMemos(const Hub& hub) const override { return readDesktopMemos(hub); }
    void readOutboxMemo(Hub& hub) const override { pilot::readOutboxMemo(hub); }
    std::size_t markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys,
                                    int sentMail) const override {
        return pilot::markOutboxMemosSent(hub, keys, sentMail);
    }
    void purgeCategory(Hub& hub, int category, const std::vector<std::string>& index) const override {
        pilot::purgeCategory(hub, category, index);
    }
    // The opened file is a temporary that goes at the end of the statement; the exception it may
    // throw is the whole answer.
    void checkWritable(const Hub& hub) const override { OpenMemoFile::openForWriting(hub); }
    void checkReadable(const Hub& hub) const override {
        const auto memoFile = currentMemoFilePath(hub);
        if (!memoFile) throw pilot::noMemoFileNamed(hub);
        const KeptFile::View file = hub.memoFile.view(*memoFile);
        // Read for its checks alone; the layout is dropped.
        readMemoFileLayout(file.bytes(), *currentUserDirectory(hub), file.path());
    }
    std::unique_ptr<NewMemos> newMemos(Hub& hub, std::uint8_t category) const override {
        return std::make_unique<DesktopNewMemos>(hub, category);
    }
};

}  // namespace

// What the windows show: memos that cannot be read list as none.
std::optional<std::vector<std::string>> PilotSide::categoryNames(const Hub& hub) const {
    try {
        return readMemos(hub)->categoryNames();
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// When the reading fails the keys stay empty and are shown all the same, so entries of an earlier
// user do not linger.
void PilotSide::readMemoIndex(Hub& hub) const {
    std::vector<std::string> keys;
    try {
        keys = readMemos(hub)->index();
    } catch (const FileError&) {
    }
    showMemoIndex(hub, keys);
}

// Works from the keys List7 shows at this moment, so readMemoIndex has to have run for the same
// user before it.
void PilotSide::buildOutboxList(Hub& hub) const {
    std::vector<OutboxMemo> outbox;
    try {
        outbox = readMemos(hub)->outbox(hub.form1.List7.items(), hub.form1.Combo3.listIndex());
    } catch (const FileError&) {
    }
    showOutboxList(hub, outbox);
}

void showMemoIndex(Hub& hub, const std::vector<std::string>& keys) {
    ListBox& index = hub.form1.List7;
    index.clear();
    for (const std::string& key : keys) index.addItem(key);
}

// Both lists are filled in the same order, so entry i of List4 is the title of key i in List3,
// which is how a click on a title finds its memo.
void showOutboxList(Hub& hub, const std::vector<OutboxMemo>& outbox) {
    Form1& form = hub.form1;
    form.List3.clear();
    form.List4.clear();
    for (const OutboxMemo& memo : outbox) form.List3.addItem(memo.key);
    for (const OutboxMemo& memo : outbox) form.List4.addItem(memo.title);
}

// Both values are taken before a list is touched, so an exception from the reading leaves the
// windows as they were.
std::vector<OutboxMemo> showMemos(Hub& hub, const MemoReading& memos, int outboxCategory) {
    const std::vector<std::string> index = memos.index();
    std::vector<OutboxMemo> outbox = memos.outbox(index, outboxCategory);
    showMemoIndex(hub, index);
    showOutboxList(hub, outbox);
    return outbox;
}

bool isJPilotDirectory(const std::filesystem::path& dir) {
    if (dir.empty()) return false;
    // The directory without regard to letter case (the Setup dialog stores its choice in lower
    // case), the database by the exact name J-Pilot opens.
    const std::filesystem::path resolved = resolvePath(dir);
    // With an error code, a directory that cannot be examined counts as not J-Pilot's instead of
    // throwing.
    std::error_code ec;
    for (const std::string_view name : {kMemoPadDatabase, kMemosDatabase})
        if (std::filesystem::is_regular_file(resolved / (std::string(name) + ".pdb"), ec)) return true;
    return false;
}

// The directory is examined again on each call, so a changed setting counts from the next call on.
// The two objects are static, so a returned reference stays valid, but it keeps naming the side
// chosen then.
const PilotSide& pilotSide(const Hub& hub) {
    static const DesktopPilotSide desktop;
    static const JPilotSide jpilot;
    if (isJPilotDirectory(hub.state.PilotDir)) return jpilot;
    return desktop;
}

}  // namespace qb::pilot
