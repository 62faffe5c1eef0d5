#include "transfer/InstallationLock.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "aolstore/PfcStore.h"
#include "pilot/PilotSide.h"
#include "platform/FileSystem.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// The directories that hold the file: its own, and, when it is a symbolic link, the one of the
// file it leads to. Two installations that share a file through links then lock the same
// directory. Only those that exist.
std::vector<std::filesystem::path> directoriesOf(const std::optional<std::filesystem::path>& file) {
    std::vector<std::filesystem::path> dirs;
    if (!file) return dirs;
    for (const std::filesystem::path& name : {*file, linkTarget(*file)}) {
        std::error_code ec;
        std::filesystem::path dir = name.parent_path();
        if (!std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) continue;
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
    }
    return dirs;
}

}  // namespace

InstallationLock InstallationLock::acquire(const Hub& hub, const PfcStore& pfc) {
    return acquire(hub, pfc, pilot::pilotSide(hub));
}

InstallationLock InstallationLock::acquire(const Hub& hub, const PfcStore& pfc,
                                           const pilot::PilotSide& side) {
    const auto memoFile = side.memoFilePath(hub);
    const std::optional<std::filesystem::path> store =
        hub.state.AolDir.empty() ? std::nullopt : std::optional(pfc.pfcPath());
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
    for (const auto& file : {memoFile, store}) {
        for (const std::filesystem::path& dir : directoriesOf(file)) {
            auto held = DirectoryLock::tryLock(dir);
            if (!held) throw busy();
            lock.held_.push_back(std::move(*held));
        }
    }
    return lock;
}

}  // namespace qb
