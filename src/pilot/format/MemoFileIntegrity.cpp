#include "pilot/format/MemoFileIntegrity.h"

#include "pilot/format/PilotBytes.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/BinaryFile.h"

namespace qb::pilot {

namespace {

// The type codes that introduce a record's six fields, as offsets from the text prefix (the
// first four) and from the text end (the last two): integer, integer, integer, text, flag,
// integer.
struct FieldCode {
    std::uint64_t distance;
    std::uint32_t code;
    bool afterText;
};
constexpr FieldCode kFieldCodes[] = {{32, 1, false}, {24, 1, false}, {16, 1, false},
                                     {8, 5, false},  {0, 6, true},   {8, 1, true}};

// The first field whose type code is out of place: its offset, the code found and the one that
// belongs there.
struct WrongCode {
    std::uint64_t at;
    std::uint32_t found, expected;
};
std::optional<WrongCode> firstWrongCode(ByteView data, const MemoRecordRef& record) {
    // A record whose fields do not all lie in the data has none in place.
    if (record.prefixOffset < 32 || record.text.textEnd() + kRecordTailAfterText > data.size())
        return WrongCode{record.prefixOffset, 0, 0};
    for (const FieldCode& f : kFieldCodes) {
        const std::uint64_t at =
            f.afterText ? record.text.textEnd() + f.distance : record.prefixOffset - f.distance;
        // In the data, as the record is.
        const std::uint32_t code = *numberAt(data, at, 4);
        if (code != f.code) return WrongCode{at, code, f.code};
    }
    return std::nullopt;
}

}  // namespace

bool fieldTypesMatch(ByteView data, const MemoRecordRef& record) { return !firstWrongCode(data, record); }

void requireSoundMemoRecords(ByteView data, const MemoFileLayout& layout, const std::string& path) {
    // A record starts this far before its text prefix.
    constexpr std::uint64_t kHeadBeforePrefix = 32;
    std::uint64_t records = 0;
    std::uint64_t next = layout.firstTextOffset();
    while (next < data.size()) {
        const auto record = memoRecordAt(data, next);
        if (!record)
            throw truncatedAt(
                path, next - kHeadBeforePrefix,
                "record " + std::to_string(records + 1) + " is cut short by the end of the file");
        if (const auto wrong = firstWrongCode(data, *record))
            throw corruptAt(path, wrong->at,
                            "record " + std::to_string(records + 1) + " has the field type " +
                                std::to_string(wrong->found) + " where " + std::to_string(wrong->expected) +
                                " belongs");
        ++records;
        next = record->text.textEnd() + kNextPrefixAfterText;
    }
    // The first record starts right after the field count; each one ends where the next one starts.
    const std::uint64_t end = next - kHeadBeforePrefix;
    if (end != data.size())
        throw corruptAt(path, end,
                        "the records end at offset " + std::to_string(end) + ", the file at " +
                            std::to_string(data.size()));
    if (layout.fieldCount != 6 * records)
        throw corruptAt(path, layout.countOffset,
                        "the field count " + std::to_string(layout.fieldCount) + " does not count the " +
                            std::to_string(records) + " records of the file (" + std::to_string(6 * records) +
                            " fields)");
}

ByteView bytesOf(const BinaryFile& file) {
    return file.length() == 0 ? ByteView{} : file.view(0, file.length());
}

MemoFileLayout readUsableMemoFile(const BinaryFile& file, std::string_view userDirectory) {
    const ByteView data = bytesOf(file);
    MemoFileLayout layout = readMemoFileLayout(data, userDirectory, file.path());
    requireSoundMemoRecords(data, layout, file.path());
    return layout;
}

}  // namespace qb::pilot
