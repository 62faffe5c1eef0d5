#pragma once
// The merge's backup copy of the memo file (memopad.MMT).

#include <filesystem>

namespace qb::pilot {

// Makes backupFile hold the contents of memoFile, replacing an older backup copy. The memo
// file is only ever replaced by a rename, never written by the merge, so a second name for
// the same file is a backup that costs nothing; where the file system refuses the link, a
// flushed copy is made instead. Throws FileError when neither can be made.
void backUpMemoFile(const std::filesystem::path& memoFile, const std::filesystem::path& backupFile);

}  // namespace qb::pilot
