#include "pilot/JPilotSide.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "pilot/format/JPilotNextId.h"
#include "pilot/format/MemoTitle.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/ForeignLocks.h"
#include "platform/SizeLimits.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace fs = std::filesystem;

namespace {

constexpr SizeLimit kJPilotSmallFileLimit{1 * kMiB, "a J-Pilot settings file"};
constexpr std::string_view kNoUserName = "J-Pilot";

std::string readWhole(const fs::path& path, SizeLimit limit) {
    const BinaryFile file(path, OpenMode::Read, ShareMode::Shared, limit);
    const auto bytes = file.readBytes(0, static_cast<std::size_t>(file.length()));
    return {bytes.begin(), bytes.end()};
}

// J-Pilot opens its files by their exact names: another spelling is no file of its. Whatever has
// the name is opened, so that one that is no file is refused, not passed over.
bool isThere(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::optional<std::string> readIfThere(const fs::path& path, SizeLimit limit) {
    if (!isThere(path)) return std::nullopt;
    return readWhole(path, limit);
}

// The directory as the setting names it, found without regard to letter case (the Setup dialog
// stores its choice in lower case).
fs::path jpilotDir(const Hub& hub) { return resolvePath(fs::path(hub.state.PilotDir)); }

// A key's category and what follows the hyphen.
struct JPilotKey {
    unsigned category = 0;
    std::string rest;
};
std::optional<JPilotKey> splitKey(std::string_view key) {
    if (key.size() < 5 || key[2] != '-' || key[0] < '0' || key[0] > '9' || key[1] < '0' || key[1] > '9')
        return std::nullopt;
    return JPilotKey{static_cast<unsigned>((key[0] - '0') * 10 + (key[1] - '0')), std::string(key.substr(3))};
}

const JPilotMemo* findMemo(const JPilotStore& store, std::string_view key) {
    const auto split = splitKey(key);
    if (!split) return nullptr;
    for (const JPilotMemo& m : store.list.memos)
        if (m.category() == split->category && jpilotMemoKey(m) == key) return &m;
    return nullptr;
}

// The change file and next_id replaced: next_id first (an id handed out and not used does no
// harm; one used and not handed out would be handed out again), then the change file in one
// rename. beforeCommit is told the identity of the new change file just before its rename.
void writeChanges(const JPilotStore& store, const std::string& changes, std::uint32_t lastIdHandedOut,
                  const std::function<void(const BinaryFile::Identity&)>& beforeCommit = {}) {
    if (lastIdHandedOut > store.lastIdHandedOut) {
        removeLeftoverTemporaries(store.nextIdPath);
        replaceAtomically(store.nextIdPath,
                          [&](BinaryFile& out) { out.writeAt(0, encodeJPilotNextId(lastIdHandedOut)); });
    }
    removeLeftoverTemporaries(store.changesPath);
    std::optional<BinaryFile::Identity> made;
    replaceAtomically(
        store.changesPath,
        [&](BinaryFile& out) {
            out.writeAt(0, changes);
            made = out.identity();
        },
        [&] {
            if (beforeCommit) beforeCommit(*made);
        });
}

// The ids a new desktop record may not take: those of the database and of the change file.
std::set<std::uint32_t> idsInUse(const JPilotStore& store) {
    std::set<std::uint32_t> used;
    for (const PalmRecord& r : store.database.records) used.insert(r.uniqueId);
    for (const Pc3Record& r : store.changes.records) used.insert(r.uniqueId);
    return used;
}

// The id of a new desktop record, as J-Pilot hands one out (one more than the last it handed
// out), stepping over any id in use: a change file written by another program may hold one.
std::uint32_t handOutId(std::set<std::uint32_t>& used, std::uint32_t& lastHandedOut) {
    std::uint32_t id = lastHandedOut + 1;
    while (id == 0 || used.count(id) != 0) ++id;
    used.insert(id);
    lastHandedOut = id;
    return id;
}

// What marks a memo as sent, or purges it: deleted, or moved to the category.
struct Marking {
    bool moving = false;
    std::uint8_t category = 0;
};

// The memos of the keys marked in one replacement of the change file; returns how many. A key
// that no longer names a memo of its category is skipped.
std::size_t markMemos(const JPilotStore& store, const std::vector<std::string>& keys, const Marking& how) {
    std::string bytes = store.changesBytes;
    Pc3File file = store.changes;
    std::uint32_t lastId = store.lastIdHandedOut;
    std::set<std::uint32_t> used = idsInUse(store);
    std::size_t marked = 0;
    for (const std::string& key : keys) {
        const JPilotMemo* memo = findMemo(store, key);
        if (!memo) continue;
        std::vector<Pc3Write> writes;
        if (memo->source == JPilotMemo::Source::Database) {
            const PalmRecord& r = store.database.records[memo->index];
            writes.push_back(how.moving
                                 ? moveDatabaseMemo(file, r.uniqueId, r.attributes, r.bytes, how.category)
                                 : deleteDatabaseMemo(file, r.uniqueId, r.attributes, r.bytes));
        } else {
            // Earlier writes only appended or rewrote types: the record keeps its index.
            const Pc3Record record = file.records[memo->index];
            if (how.moving) {
                // A replacement keeps the hand-held's id; a new record moves under a new one.
                const std::uint32_t newId =
                    record.is(Pc3Type::NewPc) ? handOutId(used, lastId) : record.uniqueId;
                writes = moveDesktopMemo(file, record, how.category, newId);
            } else {
                writes = deleteDesktopMemo(file, record);
            }
        }
        bytes = applyPc3Writes(std::move(bytes), writes);
        file = readJPilotChanges(bytesOf(bytes), store.changesPath.string());
        ++marked;
    }
    if (marked > 0) writeChanges(store, bytes, lastId);
    return marked;
}

class JPilotNewMemos final : public NewMemos {
public:
    JPilotNewMemos(const fs::path& dir, std::uint8_t category) : dir_(dir), category_(category) {}
    void add(std::string_view text) override {
        // The run's memos break lines with CR LF, the hand-held with LF alone.
        texts_.push_back(withLfLineEnds(text));
    }
    std::uint32_t count() const override { return static_cast<std::uint32_t>(texts_.size()); }
    void finish() override {}
    void commit(const std::function<void(const BinaryFile::Identity&)>& beforeCommit) override {
        // Read afresh: the run holds the installation, and J-Pilot was seen not running.
        const JPilotStore store = readJPilotStore(dir_);
        std::string bytes = store.changesBytes.substr(0, static_cast<std::size_t>(store.changes.goodLength));
        std::set<std::uint32_t> used = idsInUse(store);
        std::uint32_t last = store.lastIdHandedOut;
        for (const std::string& text : texts_)
            bytes +=
                encodePc3Record(Pc3Type::NewPc, handOutId(used, last), category_, encodeMemoRecord(text));
        writeChanges(store, bytes, last, beforeCommit);
    }

private:
    fs::path dir_;
    std::uint8_t category_;
    std::vector<std::string> texts_;
};

}  // namespace

JPilotStore probeJPilotStore(const fs::path& dir) {
    JPilotStore s;
    s.dir = dir;
    if (const auto rc = readIfThere(dir / kJPilotSettingsFile, kJPilotSmallFileLimit))
        s.settings = readJPilotSettings(*rc);
    s.probe = probeJPilotDirectory(listFiles(dir, "*"), s.settings);
    s.databasePath = dir / (s.probe.databaseName + ".pdb");
    s.changesPath = dir / (s.probe.databaseName + ".pc3");
    s.nextIdPath = dir / kJPilotNextIdFile;
    return s;
}

JPilotStore readJPilotStore(const fs::path& dir) {
    JPilotStore s = probeJPilotStore(dir);
    if (!s.probe.usable())
        throw FileError(FileErrorKind::NotFound, dir.string(), std::nullopt,
                        "the J-Pilot directory " + dir.string() + " cannot be used: " + s.probe.problem);
    const std::string database = readWhole(s.databasePath, kMemoFileLimit);
    s.database = readPalmDatabase(bytesOf(database), s.databasePath.string());
    if (!isMemoDatabase(s.database.header))
        throw corruptAt(s.databasePath.string(), 60,
                        "the database is not a memo database (type and creator)");
    if (auto changes = readIfThere(s.changesPath, kMemoFileLimit)) s.changesBytes = std::move(*changes);
    s.changes = readJPilotChanges(bytesOf(s.changesBytes), s.changesPath.string());
    // A record cut short was never whole: J-Pilot's own reader stops there and its next append
    // would land behind it. Left for J-Pilot to mend, not written over.
    if (s.changes.torn)
        throw truncatedAt(s.changesPath.string(), s.changes.torn->offset,
                          "the last change record is cut short (" + s.changes.torn->what + ")");
    if (const auto nextId = readIfThere(s.nextIdPath, kJPilotSmallFileLimit)) {
        const auto id = readJPilotNextId(bytesOf(*nextId));
        if (!id) throw corruptAt(s.nextIdPath.string(), 0, "next_id holds no record id");
        s.lastIdHandedOut = *id;
    }
    s.list = listJPilotMemos(s.database, s.changes);
    return s;
}

std::vector<std::string> categoryNamesOf(const JPilotStore& store) {
    std::vector<std::string> names;
    if (!store.database.categories) return names;
    const auto& all = store.database.categories->names;
    std::size_t used = 0;
    for (std::size_t k = 1; k < all.size(); ++k)
        if (!all[k].empty()) used = k;
    for (std::size_t k = 1; k <= used; ++k) names.push_back(all[k]);
    return names;
}

std::string jpilotUserName(const JPilotStore& store) {
    return store.settings.user && !store.settings.user->empty() ? *store.settings.user
                                                                : std::string(kNoUserName);
}

std::string jpilotMemoKey(const JPilotMemo& memo) {
    char head[4];
    std::snprintf(head, sizeof head, "%02u", static_cast<unsigned>(memo.category()));
    return std::string(head) + (memo.source == JPilotMemo::Source::Database ? "-D" : "-C") +
           std::to_string(memo.uniqueId);
}

bool isJPilotMemoKey(std::string_view key) {
    const auto split = splitKey(key);
    if (!split || split->rest.size() < 2 || (split->rest[0] != 'D' && split->rest[0] != 'C')) return false;
    const std::string_view id = std::string_view(split->rest).substr(1);
    return id.size() <= 10 && id.find_first_not_of("0123456789") == std::string_view::npos;
}

void JPilotSide::loadUsers(Hub& hub) const {
    Form1& form = hub.form1;
    form.List5.clear();
    form.Combo2.clear();
    form.Label26.toolTip = kHotSyncJPilotTip;
    form.Label26.setEnabled(false);
    const JPilotStore store = probeJPilotStore(jpilotDir(hub));
    form.Combo2.addItem(jpilotUserName(store));
    form.List5.addItem(store.probe.databaseName);
    form.Combo2.setListIndex(0);
}

std::optional<fs::path> JPilotSide::memoFilePath(const Hub& hub) const {
    if (hub.state.PilotDir.empty()) return std::nullopt;
    return probeJPilotStore(jpilotDir(hub)).changesPath;
}

FileError JPilotSide::noMemoFileNamed(const Hub& hub) const {
    return FileError(FileErrorKind::NotFound, {}, std::nullopt,
                     "no J-Pilot directory is set ([Files] Pilot= in " + hub.settings.file().string() + ")");
}

std::optional<std::string> JPilotSide::busyWith(const Hub& hub) const {
    const fs::path dir = jpilotDir(hub);
    try {
        if (const auto text = readIfThere(dir / kJPilotPidFile, kJPilotSmallFileLimit)) {
            const auto pid = readJPilotPid(*text);
            if (pid && processRuns(*pid))
                return "J-Pilot is running (process " + std::to_string(*pid) + ", " +
                       (dir / kJPilotPidFile).string() + "); close it and transfer again";
        }
    } catch (const FileError&) {
        // A pid file that cannot be read says nothing of a J-Pilot.
    }
    if (fileLockedElsewhere(dir / kJPilotSyncLockFile))
        return "J-Pilot is syncing the hand-held (" + (dir / kJPilotSyncLockFile).string() +
               " is locked); transfer again when the sync has ended";
    return std::nullopt;
}

std::vector<PilotMemo> JPilotSide::memos(const Hub& hub) const {
    const JPilotStore store = readJPilotStore(jpilotDir(hub));
    std::vector<PilotMemo> out;
    for (const JPilotMemo& m : store.list.memos) {
        std::string status = "unchanged";
        if (m.source == JPilotMemo::Source::Changes)
            status = store.changes.records[m.index].is(Pc3Type::NewPc) ? "added" : "changed";
        out.push_back({jpilotMemoKey(m), m.category(), status, m.text});
    }
    return out;
}

namespace {

// The store as one reading.
class JPilotMemos final : public MemoReading {
public:
    explicit JPilotMemos(JPilotStore store) : store_(std::move(store)) {}

    std::vector<std::string> index() const override {
        std::vector<std::string> keys;
        for (const JPilotMemo& m : store_.list.memos) keys.push_back(jpilotMemoKey(m));
        return keys;
    }
    std::optional<std::vector<std::string>> categoryNames() const override { return categoryNamesOf(store_); }
    std::vector<OutboxMemo> outbox(const std::vector<std::string>& index, int category) const override {
        std::vector<OutboxMemo> out;
        if (category < 0) return out;
        // Looked up, not searched: an index of thousands against an OutBox of hundreds.
        const std::unordered_set<std::string_view> listed(index.begin(), index.end());
        for (const JPilotMemo& m : store_.list.memos) {
            if (m.category() != static_cast<unsigned>(category)) continue;
            std::string key = jpilotMemoKey(m);
            if (!listed.contains(key)) continue;
            out.push_back({std::move(key), memoTitle(m.text), m.text});
        }
        return out;
    }

private:
    JPilotStore store_;
};

// The memo of List3 at List4's index into Text7 (emptied first; left empty when the key no
// longer names a memo of its category).
void fetchOutboxMemo(Hub& hub) {
    hub.host.doEvents();
    Form1& form = hub.form1;
    form.List3.setListIndex(form.List4.listIndex());
    const std::string key = form.List3.text();
    form.Text7.setText({});
    try {
        const JPilotStore store = readJPilotStore(jpilotDir(hub));
        if (const JPilotMemo* memo = findMemo(store, key)) form.Text7.setText(memo->text);
    } catch (const FileError&) {
        // Not read: Text7 stays empty, and nothing goes out.
    }
}

}  // namespace

std::unique_ptr<MemoReading> JPilotSide::readMemos(const Hub& hub) const {
    return std::make_unique<JPilotMemos>(readJPilotStore(jpilotDir(hub)));
}

void JPilotSide::readOutboxMemo(Hub& hub) const {
    fetchOutboxMemo(hub);
    Form1& form = hub.form1;
    const bool marking = hub.state.DeleteSentOption != 0 || hub.state.MoveSentOption != 0;
    if (!hub.SendingOutgoing || !marking || form.Text7.text().empty() || form.List3.listIndex() < 0) return;
    try {
        if (markOutboxMemosSent(hub, {form.List3.text()}, form.Combo4.listIndex()) == 0)
            form.Text7.setText({});
    } catch (const FileError&) {
        form.Text7.setText({});  // a memo that cannot be marked is not handed on
    }
}

std::size_t JPilotSide::markOutboxMemosSent(Hub& hub, const std::vector<std::string>& keys,
                                            int sentMail) const {
    const bool deleting = hub.state.DeleteSentOption != 0;
    const bool moving = hub.state.MoveSentOption != 0 && sentMail >= 0;
    if ((!deleting && !moving) || keys.empty()) return 0;
    checkWritable(hub);
    const JPilotStore store = readJPilotStore(jpilotDir(hub));
    return markMemos(store, keys, {moving, static_cast<std::uint8_t>(std::max(sentMail, 0))});
}

// J-Pilot's memos are read afresh here: its store is one reading of the database and the change
// file together, which the index of keys does not stand for.
void JPilotSide::purgeCategory(Hub& hub, int inbox, const std::vector<std::string>& /*index*/) const {
    if (inbox < 0) return;
    checkWritable(hub);
    const JPilotStore store = readJPilotStore(jpilotDir(hub));
    std::vector<std::string> keys;
    for (const JPilotMemo& m : store.list.memos)
        if (m.category() == static_cast<unsigned>(inbox)) keys.push_back(jpilotMemoKey(m));
    (void)markMemos(store, keys, {});
}

void JPilotSide::checkWritable(const Hub& hub) const {
    if (hub.state.PilotDir.empty()) throw noMemoFileNamed(hub);
    const fs::path dir = jpilotDir(hub);
    const JPilotStore store = readJPilotStore(dir);
    if (!isDirectoryWritable(dir))
        throw FileError(FileErrorKind::AccessDenied, dir.string(), std::nullopt,
                        "no file can be written in the J-Pilot directory " + dir.string());
    // The notes of a run record the change file it writes: one that is not there yet is made
    // empty, as J-Pilot makes it on the first change.
    if (!isThere(store.changesPath)) {
        BinaryFile made(store.changesPath, OpenMode::CreateNew);
        made.flush();
        made.close();
        syncDirectory(dir);
    }
}

void JPilotSide::checkReadable(const Hub& hub) const {
    if (hub.state.PilotDir.empty()) throw noMemoFileNamed(hub);
    (void)readJPilotStore(jpilotDir(hub));
}

std::unique_ptr<NewMemos> JPilotSide::newMemos(Hub& hub, std::uint8_t category) const {
    return std::make_unique<JPilotNewMemos>(jpilotDir(hub), category);
}

}  // namespace qb::pilot
