#pragma once
// Appending new memo records to a memopad.dat. The result replaces the file in one rename, so
// memopad.dat is always either the old file or the complete new one; the backup copy
// (memopad.MMT) exists while the merge runs and stays behind when it fails.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "pilot/format/MergedLayout.h"
#include "platform/BinaryFile.h"

namespace qb {
class KeptFile;
}

namespace qb::pilot {

// File contents that go through the merge's memory are read in blocks of this size into one
// batch of this size, which is written whole; the memo file is checked through one such batch
// too. Where the system copies from file to file, the contents do not pass through the program
// at all. So one batch (and the file's header) is all the merge holds, whatever the size of the
// file, unless it is handed the file's bytes.
inline constexpr std::size_t kMergeBlockSize = 5000;
inline constexpr std::size_t kMergeBatchSize = 64 * 1024;

// Rewrites memoFile as: its bytes before the show header, the merged show header, everything
// after the old show header, then the whole scratch file; the field count (found at its moved
// offset) grows by 6 x recordCount, its fourth byte kept. The layout is read from the file as it
// is now; an unusable file is never written. Deletes the scratch file and the backup copy on
// success and returns the layout of the new file. Throws FileError (PilotFormatError for a
// damaged file); memoFile is then unchanged and the backup copy is kept. The bytes kept of the
// memo file, when given, are used instead of reading it where they stand for it (and are not
// checked again when a writer kept them as sound); without them the file is checked in one pass
// through the batch, and only a digest of what was read is kept for the check below.
//
// A memo file changed by another program while the merge works is left as that program wrote
// it, and a memo file that is a symbolic link stays one. beforeRename, when given, is told the
// identity of the complete, flushed new file just before it replaces the memo file (a caller
// that must do more once the memos are in place writes down there what is left to do).
MemoFileLayout mergeMemoFile(const std::filesystem::path& memoFile, std::string_view userDirectory,
                             const std::filesystem::path& scratchFile, std::uint32_t recordCount,
                             KeptFile* kept = nullptr,
                             const std::function<void(const BinaryFile::Identity&)>& beforeRename = {});

}  // namespace qb::pilot
