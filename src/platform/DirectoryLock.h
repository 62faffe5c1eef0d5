#pragma once
// An exclusive lock over a directory, shared with every other process of ours that asks for
// it and released by the system when the process ends, however it ends: no lock file is ever
// left behind. The lock is taken on the directory itself, which stays put while the files in it
// are replaced by renames. Within one process a second lock of the same directory is granted
// at once (the locks count), so that a write made inside a run that holds it does not wait
// for itself.

#include <filesystem>
#include <memory>
#include <optional>

namespace qb {

class DirectoryLock {
public:
    // The lock, or nothing when another process holds it. Throws FileError when the directory
    // cannot be opened.
    static std::optional<DirectoryLock> tryLock(const std::filesystem::path& directory);

    DirectoryLock(DirectoryLock&&) noexcept;
    DirectoryLock& operator=(DirectoryLock&&) noexcept;
    ~DirectoryLock();

    struct Held;  // the descriptor that holds the lock, shared by this process's locks of it

private:
    explicit DirectoryLock(std::shared_ptr<Held> held);
    std::shared_ptr<Held> held_;
};

}  // namespace qb
