#pragma once
// Where a Pilot user's memo file and the merge's companion files live.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qb::pilot {

// pilotDir / directory / "memopad" / "memopad.dat", found without regard to letter case.
// Nothing when the directory name from users.dat is not a plain name (see isPlainDirectoryName):
// such a user's memo file counts as missing.
std::optional<std::filesystem::path> memoFilePath(const std::filesystem::path& pilotDir,
                                                  std::string_view directory);

// The memo file's path with its last three characters replaced by "MMT" (memopad.MMT).
std::filesystem::path memoBackupPath(const std::filesystem::path& memoFile);

// The merge's scratch file, Temp2.tmp beside the memo file (the same file system as the rename).
std::filesystem::path memoScratchPath(const std::filesystem::path& memoFile);

}  // namespace qb::pilot
