/*
 * Builds the paths of a user's memo file and of the backup and scratch files that lie in the same
 * directory.
 */
#include "pilot/format/MemoFilePaths.h"

#include <string>

#include "pilot/format/UsersDat.h"
#include "platform/FileSystem.h"

namespace qb::pilot {

std::optional<std::filesystem::path> memoFilePath(const std::filesystem::path& pilotDir,
                                                  std::string_view directory) {
    if (!isPlainDirectoryName(directory)) return std::nullopt;
    return resolvePath(pilotDir / std::filesystem::path(std::string(directory)) / "memopad" / "memopad.dat");
}

std::filesystem::path memoBackupPath(const std::filesystem::path& memoFile) {
    std::string text = memoFile.string();
    // Turns memopad.dat into memopad.MMT. A path under three characters is replaced whole, since
    // size() - 3 would wrap around.
    text.replace(text.size() < 3 ? 0 : text.size() - 3, 3, "MMT");
    return text;
}

std::filesystem::path memoScratchPath(const std::filesystem::path& memoFile) {
    return resolvePath(memoFile.parent_path() / "Temp2.tmp");
}

}  // namespace qb::pilot
