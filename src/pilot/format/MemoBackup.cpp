#include "pilot/format/MemoBackup.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace qb::pilot {

namespace {

// A second name for the file itself (a memo file that is a symbolic link gets one for the
// file it names), or false when the file system will not make one.
bool linkTo(const std::filesystem::path& memoFile, const std::filesystem::path& backupFile) {
    try {
        faults::check("link", backupFile.string());
    } catch (const FileError&) {
        return false;  // stands for a file system without links: the copy takes over
    }
    return ::linkat(AT_FDCWD, memoFile.c_str(), AT_FDCWD, backupFile.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

void backUpMemoFile(const std::filesystem::path& memoFile, const std::filesystem::path& backupFile) {
    removeFile(backupFile);
    if (!linkTo(memoFile, backupFile)) copyFile(memoFile, backupFile);
}

}  // namespace qb::pilot
