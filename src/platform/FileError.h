#pragma once
// The one error type of file access: what failed, on which file, and where.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace qb {

enum class FileErrorKind {
    NotFound,      // the file does not exist
    PathNotFound,  // a directory on the way does not exist
    BadName,       // the name cannot name a file (empty, a directory, too long)
    AccessDenied,  // no permission, or another program holds the lock
    DiskFull,
    AlreadyExists,  // something that is not ours has the name of a file we create
    PastEnd,        // a read of bytes that lie beyond the end of the file
    TooLarge,       // longer than any real file of its kind: refused before it is read
    Io,             // any other failure of the device or the system
};

class FileError : public std::runtime_error {
public:
    FileError(FileErrorKind kind, std::string path, std::optional<std::uint64_t> offset,
              const std::string& what);

    FileErrorKind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    std::optional<std::uint64_t> offset() const { return offset_; }

private:
    FileErrorKind kind_;
    std::string path_;
    std::optional<std::uint64_t> offset_;
};

// Maps an errno value from a failed system call to the kind of failure.
FileErrorKind fileErrorKindFromErrno(int err);

// Builds the error for a failed system call: "<action> <path> at offset N: <strerror>".
FileError fileErrorFromErrno(int err, const std::string& path, std::optional<std::uint64_t> offset,
                             const std::string& action);

}  // namespace qb
