/*
 * Holds one flock per directory for the whole process and hands out shared ownership of it.
 * tryLock finds an existing holder through a table keyed by device and inode, or takes the system
 * lock and enters it there. The mutex covers both the table and the release in the destructor, so
 * looking up, locking and removing do not interleave.
 */
#include "platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/FileError.h"

namespace qb {

struct DirectoryLock::Held {
    int fd = -1;
    std::pair<dev_t, ino_t> id;
    ~Held() {
        if (fd >= 0) ::close(fd);  // closing the last descriptor releases the lock
    }
};

namespace {

// The locks this process holds, by directory identity.
std::mutex gMutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DirectoryLock::Held>>& heldLocks() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DirectoryLock::Held>> locks;
    return locks;
}

}  // namespace

std::optional<DirectoryLock> DirectoryLock::tryLock(const std::filesystem::path& directory) {
    const std::string name = directory.empty() ? std::string(".") : directory.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw fileErrorFromErrno(errno, name, std::nullopt, "cannot open the directory");
    auto held = std::make_shared<Held>();
    held->fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw fileErrorFromErrno(errno, name, std::nullopt, "cannot examine");
    // The identity comes from the open descriptor, so two different paths to the same directory
    // meet in one table entry.
    held->id = {st.st_dev, st.st_ino};

    const std::lock_guard guard(gMutex);
    auto& locks = heldLocks();
    // Asked before flock, because a lock held through another open of the directory would refuse
    // this one even within the same process. When a holder is found, the descriptor just opened is
    // closed with held, which leaves the holder's lock alone.
    if (auto it = locks.find(held->id); it != locks.end()) {
        if (auto existing = it->second.lock()) return DirectoryLock(std::move(existing));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::nullopt;
        throw fileErrorFromErrno(errno, name, std::nullopt, "cannot lock");
    }
    // The table keeps only a weak reference; an owning one would hold the lock until the process
    // ends.
    locks[held->id] = held;
    return DirectoryLock(std::move(held));
}

DirectoryLock::DirectoryLock(std::shared_ptr<Held> held) : held_(std::move(held)) {}
DirectoryLock::DirectoryLock(DirectoryLock&&) noexcept = default;
DirectoryLock& DirectoryLock::operator=(DirectoryLock&&) noexcept = default;

DirectoryLock::~DirectoryLock() {
    if (!held_) return;
    const std::lock_guard guard(gMutex);
    // A count of one means this is the last owner. The entry goes before the reset, since its key
    // lives in the object being freed.
    if (held_.use_count() == 1) heldLocks().erase(held_->id);
    held_.reset();
}

}  // namespace qb
