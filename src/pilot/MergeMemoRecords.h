#pragma once
// Appending the scratch file's new memo records to the current user's memo file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/BinaryFile.h"

namespace qb {
struct Hub;
}

namespace qb::pilot {

// Where the transfer run writes the new records: Temp2.tmp beside the current user's memo
// file. Nothing when no memo file can be named (no user, or a directory that is not a plain
// name).
std::optional<std::filesystem::path> scratchFilePath(const Hub& hub);

// Appends the recordCount records of the scratch file to the current user's memo file and
// raises its field count by 6 x recordCount (see mergeMemoFile: the file is replaced whole or
// not at all, from its layout as it is now). On success the scratch file and the backup copy
// are gone and the normal mouse pointer is back. Throws FileError (NotFound when no memo file
// can be named); the backup copy then stays.
// beforeRename: see mergeMemoFile.
void mergeMemoRecords(Hub& hub, std::uint32_t recordCount,
                      const std::function<void(const BinaryFile::Identity&)>& beforeRename = {});

}  // namespace qb::pilot
