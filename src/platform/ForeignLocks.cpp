#include "platform/ForeignLocks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qb {

bool processRuns(long pid) {
    if (pid <= 0) return false;
    // Signal 0 is only checked, never sent: EPERM says the process is there.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool fileLockedElsewhere(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    // F_GETLK takes no lock; it reports one of another process that would stand in the way.
    bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!locked && ::flock(fd, LOCK_SH | LOCK_NB) != 0)
        locked = errno == EWOULDBLOCK;
    else if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

}  // namespace qb
