/*
 * Takes the memo file's directory lock first and the mail store's second, and hands both back in
 * one object that keeps them for as long as it lives. A side with no path, or whose directory does
 * not exist, is passed over, so the result may hold one lock or none.
 */
#include "transfer/InstallationLock.h"

#include <system_error>

#include "aolstore/PfcStore.h"
#include "pilot/PilotFiles.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

std::optional<std::filesystem::path> existingDirectoryOf(const std::optional<std::filesystem::path>& file) {
    if (!file) return std::nullopt;
    std::error_code ec;
    std::filesystem::path dir = file->parent_path();
    // A bare file name has an empty parent path, so the current directory is tested in its place.
    if (!std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) return std::nullopt;
    return dir;
}

}  // namespace

InstallationLock InstallationLock::acquire(const Hub& hub, const PfcStore& pfc) {
    const auto memoFile = pilot::currentMemoFilePath(hub);
    const std::optional<std::filesystem::path> store =
        hub.state.AolDir.empty() ? std::nullopt : std::optional(pfc.pfcPath());
    // Called only once a side has given a directory, so store is set whenever memoFile is not.
    auto busy = [&] {
        std::string names;
        if (memoFile) names = "the memo file " + memoFile->string();
        if (store) names += (names.empty() ? "the mail store " : " and the mail store ") + store->string();
        return FileError(FileErrorKind::AccessDenied, memoFile ? memoFile->string() : store->string(),
                         std::nullopt,
                         names + (memoFile && store ? " are" : " is") +
                             " in use by another Quillbay run; try again when it has finished");
    };
    InstallationLock lock;
    if (const auto dir = existingDirectoryOf(memoFile)) {
        lock.memoSide_ = DirectoryLock::tryLock(*dir);
        if (!lock.memoSide_) throw busy();
    }
    if (const auto dir = existingDirectoryOf(store)) {
        lock.aolSide_ = DirectoryLock::tryLock(*dir);
        // Throwing destroys lock, and the memo side taken above goes with it.
        if (!lock.aolSide_) throw busy();
    }
    return lock;
}

}  // namespace qb
