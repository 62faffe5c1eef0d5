/*
 * Replays a recorded list of file operations on an in-memory disk and hands the caller the
 * directory contents that a power cut could leave after each one. Files are identified by number:
 * names map to numbers, and bytes and unsynced writes hang on the number, so a rename or link
 * moves no data. Control starts in forEachCutDisk, which feeds each operation to Disk::play and
 * then asks Disk::cuts for the images. KeptInodes puts such an image back on the real disk and
 * works only while its numbers agree with the model's: both continue from the numbers imageOf
 * gave, one for each file created, in the order of creation.
 */
#include "PowerLoss.h"

#include <algorithm>
#include <set>

#include "support/TempDir.h"

namespace qb::test {

namespace fs = std::filesystem;

DiskImage imageOf(const fs::path& dir) {
    DiskImage image;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && !entry.is_symlink())
            image[entry.path().string()] = {0, readFile(entry.path())};
    // Numbering waits until the map is full, because the directory walk comes in no fixed order
    // while the map is sorted by path.
    int inode = 1;
    for (auto& [path, file] : image) file.inode = inode++;
    return image;
}

// Has to run before the first call of created, so that next_ stands one past the highest number in
// use. The second names are hard links, so keep_ must lie on the same file system as the files.
void KeptInodes::keepAll(const DiskImage& before) {
    for (const auto& [path, file] : before) {
        fs::create_hard_link(path, keep_ / std::to_string(file.inode));
        next_ = std::max(next_, file.inode + 1);
    }
}

// Must be called while the path still names the new file, and only for files under the replayed
// directory. One call too many or too few shifts the numbers of all later files against those Disk
// hands out.
void KeptInodes::created(const fs::path& path) {
    fs::create_hard_link(path, keep_ / std::to_string(next_++));
}

// Removing the names under dir destroys no kept file, since the link in keep_ still holds it. A
// number with no kept file gets a fresh file at the path instead.
void KeptInodes::writeImage(const fs::path& dir, const DiskImage& image) const {
    // The names are gathered first because deleting entries during the walk would leave what it
    // visits unspecified.
    std::vector<fs::path> present;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) present.push_back(entry.path());
    for (const auto& p : present) fs::remove(p);
    for (const auto& [path, file] : image) {
        const fs::path kept = keep_ / std::to_string(file.inode);
        if (!fs::exists(kept)) {
            writeFile(path, file.bytes);
            continue;
        }
        writeFile(kept, file.bytes);  // in place: the file stays the one it is
        fs::create_hard_link(kept, path);
    }
}

namespace {

// A change of a name, kept until it is durable.
struct NameChange {
    fileops::Kind kind;
    // The second name is filled for Rename and Link and stays empty otherwise.
    std::string path, to;
    int inode = 0;  // for Create
};

// Data written to a file and not yet synced: a write, or a cut to a length.
struct PendingWrite {
    bool truncate = false;
    std::uint64_t offset = 0;
    std::string bytes;
};

// Applies the first keep bytes of a write; a truncate ignores keep and takes effect whole. A gap
// before the offset is filled with zero bytes: 5 bytes kept at offset 6 of a 4-byte file give 11
// bytes, with numbers 4 and 5 zero.
void apply(std::string& data, const PendingWrite& w, std::size_t keep) {
    if (w.truncate) {
        data.resize(static_cast<std::size_t>(w.offset));
        return;
    }
    const std::size_t n = std::min(keep, w.bytes.size());
    if (data.size() < w.offset + n) data.resize(static_cast<std::size_t>(w.offset + n), '\0');
    std::copy_n(w.bytes.begin(), n, data.begin() + static_cast<std::ptrdiff_t>(w.offset));
}

// Serves the live names, the durable ones and the trial copies in cuts alike. A rename or link
// whose source is absent from the given map changes nothing, and an existing target is replaced.
void rename(std::map<std::string, int>& names, const NameChange& c) {
    switch (c.kind) {
        case fileops::Kind::Create: names[c.path] = c.inode; break;
        case fileops::Kind::Rename:
            if (const auto it = names.find(c.path); it != names.end()) {
                const int inode = it->second;
                names.erase(it);
                names[c.to] = inode;
            }
            break;
        case fileops::Kind::Link:
            if (const auto it = names.find(c.path); it != names.end()) names[c.to] = it->second;
            break;
        case fileops::Kind::Unlink: names.erase(c.path); break;
        default: break;
    }
}

std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

class Disk {
public:
    // Everything there before the run counts as durable, so live and durable state start out
    // equal.
    Disk(const DiskImage& before, DiskModel model) : model_(model) {
        for (const auto& [path, file] : before) {
            names_[path] = durableNames_[path] = file.inode;
            data_[file.inode] = durableData_[file.inode] = file.bytes;
            next_ = std::max(next_, file.inode + 1);
        }
    }

    void play(const fileops::Op& op) {
        switch (op.kind) {
            case fileops::Kind::Create: {
                const int inode = next_++;
                names_[op.path] = inode;
                data_[inode].clear();
                // Makes the empty durable entry that cuts looks up with at(), which would throw
                // for a file created but never synced.
                durableData_[inode].clear();
                pendingNames_.push_back({op.kind, op.path, {}, inode});
                break;
            }
            case fileops::Kind::Write:
            case fileops::Kind::Truncate: {
                const auto it = names_.find(op.path);
                if (it == names_.end()) break;
                PendingWrite w{op.kind == fileops::Kind::Truncate, op.offset, op.bytes};
                apply(data_[it->second], w, w.bytes.size());
                pendingData_[it->second].push_back(std::move(w));
                break;
            }
            case fileops::Kind::Sync: {
                const auto it = names_.find(op.path);
                if (it == names_.end()) break;
                // Nothing written up to here can be lost any more, so the file's pending writes
                // go. Under PosixMinimum its name may still be pending.
                durableData_[it->second] = data_[it->second];
                pendingData_.erase(it->second);
                // A journal commit: every change of a name made so far goes with it.
                if (model_ == DiskModel::Ext4Ordered) commitNames([](const NameChange&) { return true; });
                break;
            }
            case fileops::Kind::SyncDir:
                if (model_ == DiskModel::Ext4Ordered)
                    commitNames([](const NameChange&) { return true; });
                else
                    commitNames([&](const NameChange& c) {
                        // Syncing either the old or the new directory makes a move between two
                        // directories durable.
                        return parentOf(c.path) == op.path || (!c.to.empty() && parentOf(c.to) == op.path);
                    });
                break;
            case fileops::Kind::Rename:
            case fileops::Kind::Link:
            case fileops::Kind::Unlink: {
                const NameChange c{op.kind, op.path, op.to, 0};
                rename(names_, c);
                pendingNames_.push_back(c);
                break;
            }
        }
    }

    // The disks a cut now could leave.
    std::vector<DiskImage> cuts() const {
        // Either none or all of the pending name changes arrived. With nothing pending both
        // choices are 0, and the repeated images are dropped by forEachCutDisk.
        std::vector<std::size_t> nameChoices{0, pendingNames_.size()};
        // The journal may have committed any prefix: one short of all, too.
        if (model_ == DiskModel::Ext4Ordered && pendingNames_.size() > 1)
            nameChoices.push_back(pendingNames_.size() - 1);
        // One choice applies to every file of an image. CutShort halves only the last pending
        // write of each file, so 7 bytes leave 3; FirstLost skips the first and keeps the later
        // ones.
        enum class Data { None, All, CutShort, FirstLost };
        std::vector<DiskImage> out;
        for (const std::size_t names : nameChoices)
            for (const Data d : {Data::None, Data::All, Data::CutShort, Data::FirstLost}) {
                std::map<std::string, int> named = durableNames_;
                for (std::size_t i = 0; i < names; ++i) rename(named, pendingNames_[i]);
                DiskImage image;
                for (const auto& [path, inode] : named) {
                    std::string bytes = durableData_.at(inode);
                    const auto pending = pendingData_.find(inode);
                    if (pending != pendingData_.end()) {
                        const auto& writes = pending->second;
                        for (std::size_t i = 0; i < writes.size(); ++i) {
                            const bool last = i + 1 == writes.size();
                            if (d == Data::None || (d == Data::FirstLost && i == 0)) continue;
                            const std::size_t keep = d == Data::CutShort && last ? writes[i].bytes.size() / 2
                                                                                 : writes[i].bytes.size();
                            apply(bytes, writes[i], keep);
                        }
                    }
                    image[path] = {inode, std::move(bytes)};
                }
                out.push_back(std::move(image));
            }
        return out;
    }

private:
    // Moves the chosen changes to the durable names in the order they were made; the others stay
    // pending in that same order.
    template <typename Pred>
    void commitNames(Pred durableNow) {
        std::vector<NameChange> still;
        for (const NameChange& c : pendingNames_) {
            if (durableNow(c))
                rename(durableNames_, c);
            else
                still.push_back(c);
        }
        pendingNames_ = std::move(still);
    }

    DiskModel model_;
    int next_ = 1;
    std::map<std::string, int> names_, durableNames_;
    std::map<int, std::string> data_, durableData_;
    // Unsynced writes by file number, oldest first; cuts replays them over the durable bytes.
    std::map<int, std::vector<PendingWrite>> pendingData_;
    std::vector<NameChange> pendingNames_;
};

// The slash test keeps "/a/bc" out of "/a/b". It needs dir without a slash at its end, and dir
// itself does not count as inside.
bool inside(const std::string& path, const std::string& dir) {
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

}  // namespace

std::size_t forEachCutDisk(const DiskImage& before, const std::vector<fileops::Op>& ops, const fs::path& dir,
                           DiskModel model, const std::function<void(std::size_t, const DiskImage&)>& visit) {
    Disk disk(before, model);
    // Shared by all points, so a disk is visited only at the first point that yields it. The file
    // number is part of the hash: equal bytes under equal names still differ if the file is
    // another one.
    std::set<std::size_t> seen;
    const std::string root = dir.lexically_normal().string();
    std::size_t point = 0;
    const auto cutHere = [&] {
        for (const DiskImage& image : disk.cuts()) {
            std::size_t hash = 0;
            for (const auto& [path, file] : image)
                hash = (hash * 1000003u) ^ std::hash<std::string>{}(path) ^
                       (std::hash<std::string>{}(file.bytes) << 1) ^ static_cast<std::size_t>(file.inode);
            if (seen.insert(hash).second) visit(point, image);
        }
    };
    cutHere();
    for (const fileops::Op& op : ops) {
        fileops::Op normal = op;
        // Names are compared as plain strings, so they need one spelling. The keys of before are
        // taken as they stand, so dir should already be in normal form when imageOf reads it.
        normal.path = fs::path(op.path).lexically_normal().string();
        if (!op.to.empty()) normal.to = fs::path(op.to).lexically_normal().string();
        // The directory itself is let through so that its own syncs are played. Skipped operations
        // do not advance the point.
        if (!inside(normal.path, root) && normal.path != root) continue;
        disk.play(normal);
        ++point;
        cutHere();
    }
    // The state before the first operation is a point too: 5 operations played make 6.
    return point + 1;
}

}  // namespace qb::test
