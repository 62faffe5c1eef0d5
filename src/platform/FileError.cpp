/*
 * Turns the errno of a failed system call into a FileError: one function sorts the number into a
 * kind that callers can branch on, the other adds the message and returns the error for the caller
 * to throw.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstring>

namespace qb {

FileError::FileError(FileErrorKind kind, std::string path, std::optional<std::uint64_t> offset,
                     const std::string& what)
    : std::runtime_error(what), kind_(kind), path_(std::move(path)), offset_(offset) {}

FileErrorKind fileErrorKindFromErrno(int err) {
    switch (err) {
        case ENOENT: return FileErrorKind::NotFound;
        case ENOTDIR: return FileErrorKind::PathNotFound;
        case EISDIR:
        case ENAMETOOLONG:
        case EINVAL: return FileErrorKind::BadName;
        case EACCES:
        case EPERM:
        case EROFS:
        case EWOULDBLOCK:
        case EBUSY:
        case ETXTBSY: return FileErrorKind::AccessDenied;
        case EEXIST: return FileErrorKind::AlreadyExists;
        case ENXIO: return FileErrorKind::BadName;  // a device or socket that no open reaches
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileErrorKind::DiskFull;
        // A number not listed above, 0 included, becomes Io, so the switch always gives a kind.
        default: return FileErrorKind::Io;
    }
}

FileError fileErrorFromErrno(int err, const std::string& path, std::optional<std::uint64_t> offset,
                             const std::string& action) {
    std::string what = action + " " + path;
    // An offset of 0 is still printed: the test asks whether one was given, not its value.
    if (offset) what += " at offset " + std::to_string(*offset);
    what += ": ";
    what += std::strerror(err);
    return FileError(fileErrorKindFromErrno(err), path, offset, what);
}

}  // namespace qb
