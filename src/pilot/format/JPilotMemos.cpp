/*
 * Joins the database with its change file in two steps: the changes are scanned for the ids they
 * take out of the database, then the memos are collected from both. The scan must come first,
 * since a change anywhere in the file can hide a database record.
 */
#include "pilot/format/JPilotMemos.h"

#include <set>

namespace qb::pilot {

JPilotMemoList listJPilotMemos(const PalmDatabase& database, const Pc3File& changes) {
    JPilotMemoList list;
    std::set<std::uint32_t> inDatabase;
    for (const auto& r : database.records) inDatabase.insert(r.uniqueId);

    std::set<std::uint32_t> gone;
    for (std::size_t i = 0; i < changes.records.size(); ++i) {
        const Pc3Record& c = changes.records[i];
        // Spent types have other values, so these comparisons pass over them too.
        if (!c.is(Pc3Type::DeletedPalm) && !c.is(Pc3Type::ModifiedPalm)) continue;
        gone.insert(c.uniqueId);
        if (inDatabase.count(c.uniqueId) == 0) list.unmatched.push_back(i);
    }

    for (std::size_t i = 0; i < database.records.size(); ++i) {
        const PalmRecord& r = database.records[i];
        // A moved memo shows once: its MODIFIED_PALM_REC hides this copy, and the loop below adds
        // its REPLACEMENT_PALM_REC.
        if (r.deleted() || gone.count(r.uniqueId) != 0) continue;
        list.memos.push_back({JPilotMemo::Source::Database, i, r.uniqueId, r.attributes,
                              std::string(memoRecordText(r.bytes))});
    }
    for (std::size_t i = 0; i < changes.records.size(); ++i) {
        const Pc3Record& c = changes.records[i];
        if (!c.is(Pc3Type::NewPc) && !c.is(Pc3Type::ReplacementPalm)) continue;
        list.memos.push_back(
            {JPilotMemo::Source::Changes, i, c.uniqueId, c.attributes, std::string(memoRecordText(c.bytes))});
    }
    return list;
}

}  // namespace qb::pilot
