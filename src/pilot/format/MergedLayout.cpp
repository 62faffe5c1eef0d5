/*
 * Works out a merged file's header offsets and field count by arithmetic alone, so a count that
 * would not fit is refused without touching a file.
 */
#include "pilot/format/MergedLayout.h"

#include "pilot/format/PilotFormatError.h"

namespace qb::pilot {

namespace {

constexpr std::uint32_t kMaxFieldCount = 0xFFFFFF;

}  // namespace

MemoFileLayout mergedLayout(const MemoFileLayout& before, std::uint32_t recordCount,
                            const std::string& path) {
    // 6ull makes the sum 64 bits wide; in 32 bits a huge recordCount could wrap and pass.
    if (before.fieldCount + 6ull * recordCount > kMaxFieldCount)
        throw corruptAt(path, before.countOffset, "the field count cannot count that many records");
    MemoFileLayout after = before;
    after.showHeaderEnd = before.pathEnd + kMergedShowHeader.size();
    // The count moves by the change in show header length: path end 60, old header end 70 and
    // count at 200 become 72 and 202.
    after.countOffset = before.countOffset - before.showHeaderEnd + after.showHeaderEnd;
    after.fieldCount = before.fieldCount + 6 * recordCount;
    return after;
}

std::array<std::uint8_t, 3> fieldCountBytes(std::uint32_t fieldCount) {
    return {static_cast<std::uint8_t>(fieldCount), static_cast<std::uint8_t>(fieldCount >> 8),
            static_cast<std::uint8_t>(fieldCount >> 16)};
}

}  // namespace qb::pilot
