/*
 * Gathers the records that walkMemoRecords visits into a vector, in file order and with deleted
 * ones included.
 */
#include "pilot/format/MemoRecords.h"

namespace qb::pilot {

std::vector<MemoRecordRef> readMemoRecords(ByteView data, std::uint64_t firstTextOffset) {
    std::vector<MemoRecordRef> records;
    walkMemoRecords(data, firstTextOffset, [&](const MemoRecordRef& r) { records.push_back(r); });
    return records;
}

}  // namespace qb::pilot
