#pragma once
// Appending new memo records to a memopad.dat. The result replaces the file in one rename, so
// memopad.dat is always either the old file or the complete new one; the backup copy
// (memopad.MMT) exists while the merge runs and stays behind when it fails.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "pilot/format/MemoFileLayout.h"

namespace qb {
class BinaryFile;
}

namespace qb::pilot {

// File contents are moved in blocks of this size, so one block is all the merge holds.
inline constexpr std::size_t kMergeBlockSize = 5000;
// Every merge leaves this show header: the counted string "0 0 0 0 1 X".
inline constexpr std::string_view kMergedShowHeader{
    "\x0B"
    "0 0 0 0 1 X"};

// Copies length bytes at offset of from to position at of to, in pieces of buffer.size()
// bytes (the last holds the rest). Returns the number of pieces.
std::size_t copyInBlocks(const BinaryFile& from, std::uint64_t offset, std::uint64_t length, BinaryFile& to,
                         std::uint64_t at, std::span<std::uint8_t> buffer);

// Rewrites memoFile as: its bytes before the show header, the merged show header, everything
// after the old show header, then the whole scratch file; the field count (found at its moved
// offset) grows by 6 x recordCount, its fourth byte kept. The layout is read from the file as it
// is now; an unusable file is never written. Deletes the scratch file and the backup copy on
// success and returns the layout of the new file. Throws FileError (PilotFormatError for a
// damaged file); memoFile is then unchanged and the backup copy is kept.
MemoFileLayout mergeMemoFile(const std::filesystem::path& memoFile, std::string_view userDirectory,
                             const std::filesystem::path& scratchFile, std::uint32_t recordCount);

}  // namespace qb::pilot
