#pragma once
// The memos J-Pilot shows: those of its copy of the database that no change of the .pc3 file
// deletes or replaces, then the desktop's own records of the file (new memos, and the new
// content of replaced ones), as its reader joins the two files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pilot/format/JPilotChanges.h"
#include "pilot/format/PalmDatabase.h"

namespace qb::pilot {

struct JPilotMemo {
    enum class Source { Database, Changes };
    Source source = Source::Database;
    std::size_t index = 0;  // into the database's records or the change file's
    std::uint32_t uniqueId = 0;
    std::uint8_t attributes = 0;  // category in the low nibble
    std::string text;             // the record up to its NUL, in the hand-held's character set

    std::uint8_t category() const { return attributes & kRecordCategoryMask; }
};

struct JPilotMemoList {
    std::vector<JPilotMemo> memos;  // database order, then file order
    // Deletions and changes (indexes into the change file) that name no record of the
    // database: left over from an older copy, or written for another database.
    std::vector<std::size_t> unmatched;
};

// A record flagged deleted in the database, or one whose id a DELETED_PALM_REC or
// MODIFIED_PALM_REC names, is no memo; nor is a spent record of the file.
JPilotMemoList listJPilotMemos(const PalmDatabase& database, const Pc3File& changes);

}  // namespace qb::pilot
