#pragma once
// What a power cut can leave on a disk. The file operations of a run, as the platform layer
// recorded them (see FileOpLog), are played on a model of a disk that keeps apart what is durable
// (synced) and what is only in the page cache; at any point of the run, the disk after a cut is
// the durable part with some of the rest, as the model of the file system allows:
//
// - Ext4Ordered: changes of names (create, rename, link, unlink) reach the disk in the order they
//   were made, a prefix of them at any moment; an fsync of any file or directory commits all made
//   before it. Written data that was not synced may be kept, dropped, cut short, or kept in part
//   in any order.
// - PosixMinimum: a change of a name is durable only once its directory was synced; data as
//   above.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FileOpLog.h"

namespace qb::test {

enum class DiskModel { Ext4Ordered, PosixMinimum };

// A file on the disk: which file it is (names of one file share it; numbered 1, 2 ... for the
// files there before, in path order, then for each file the run created, in turn) and its bytes.
struct DiskFile {
    int inode = 0;
    std::string bytes;
    bool operator==(const DiskFile&) const = default;
};
// The files under a directory, by path, as a disk holds them after a cut.
using DiskImage = std::map<std::string, DiskFile>;

// Every regular file under dir, with its bytes, numbered as above.
DiskImage imageOf(const std::filesystem::path& dir);

// The files of a run, each kept under its number by a second name in a directory of their own,
// so that a disk rebuilt after a cut has the very files the run made (a power cut keeps which
// file is which: notes that name a file by its identity still hold).
class KeptInodes {
public:
    explicit KeptInodes(std::filesystem::path keep) : keep_(std::move(keep)) {}
    // The files there before (numbered as imageOf numbers them).
    void keepAll(const DiskImage& before);
    // Called as the run creates a file under dir.
    void created(const std::filesystem::path& path);
    // Makes dir hold exactly the files of the image (its directories stay), each the kept file
    // of its number, its bytes written in place.
    void writeImage(const std::filesystem::path& dir, const DiskImage& image) const;

private:
    std::filesystem::path keep_;
    int next_ = 1;
};

// Calls visit(point, image) for every distinct disk a cut could leave after each number of the
// operations (0 to all of them), under the model; the same disk reached again is not visited
// again. Returns how many points there were. Operations on files outside dir are left out.
std::size_t forEachCutDisk(const DiskImage& before, const std::vector<fileops::Op>& ops,
                           const std::filesystem::path& dir, DiskModel model,
                           const std::function<void(std::size_t point, const DiskImage&)>& visit);

}  // namespace qb::test
