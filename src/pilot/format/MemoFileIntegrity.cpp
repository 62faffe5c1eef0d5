#include "pilot/format/MemoFileIntegrity.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "pilot/format/PilotBytes.h"
#include "pilot/format/PilotFormatError.h"
#include "platform/BinaryFile.h"

namespace qb::pilot {

namespace {

// A record starts this far before its text prefix.
constexpr std::uint64_t kHeadBeforePrefix = 32;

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

// The check reads the file through one of these: size(), and number(offset, width), a
// little-endian number or nothing when it does not lie whole in the file.
class WholeBytes {
public:
    explicit WholeBytes(ByteView data) : data_(data) {}
    std::uint64_t size() const { return data_.size(); }
    std::optional<std::uint32_t> number(std::uint64_t offset, unsigned width) const {
        return numberAt(data_, offset, width);
    }

private:
    ByteView data_;
};

// A file read once front to back through a block of memory. The check's reads go forward
// through the file, a record's type codes just behind its text prefix read first: a read may
// start up to kLookBack bytes before the end of the one before it.
class BlockBytes {
public:
    static constexpr std::size_t kLookBack = 64;

    // start: the first bytes of the file, read and seen already.
    BlockBytes(const BinaryFile& file, ByteView start, std::span<std::uint8_t> block,
               const std::function<void(ByteView)>& seen)
        : file_(file),
          size_(file.length()),
          block_(block),
          seen_(seen),
          window_(start),
          readTo_(start.size()) {
        if (block.size() <= kLookBack)
            throw std::invalid_argument("a block of a few bytes cannot hold a record's fields");
    }

    std::uint64_t size() const { return size_; }
    std::optional<std::uint32_t> number(std::uint64_t offset, unsigned width) {
        if (offset > size_ || width > size_ - offset) return std::nullopt;
        while (offset + width > readTo_) advance();
        const std::uint64_t windowStart = readTo_ - window_.size();
        if (offset < windowStart) throw std::logic_error("a read went back behind the block");
        return numberAt(window_, offset - windowStart, width);
    }
    // Reads the rest of the file, for seen.
    void finish() {
        while (readTo_ < size_) advance();
    }

private:
    // The next block of the file behind the last bytes of the one before.
    void advance() {
        const std::size_t keep = std::min(kLookBack, window_.size());
        std::memmove(block_.data(), window_.data() + window_.size() - keep, keep);
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_.size() - keep, size_ - readTo_));
        const auto fresh = block_.subspan(keep, count);
        file_.readAt(readTo_, fresh);
        seen_(fresh);
        readTo_ += count;
        window_ = block_.first(keep + count);
    }

    const BinaryFile& file_;
    std::uint64_t size_;
    std::span<std::uint8_t> block_;
    const std::function<void(ByteView)>& seen_;
    ByteView window_;       // the bytes of the file that end at readTo_
    std::uint64_t readTo_;  // how far the file has been read
};

// The first field whose type code is out of place: its offset, the code found and the one that
// belongs there.
struct WrongCode {
    std::uint64_t at;
    std::uint32_t found, expected;
};
template <typename Bytes>
std::optional<WrongCode> firstWrongCode(Bytes& in, const MemoRecordRef& record) {
    // A record whose fields do not all lie in the data has none in place.
    if (record.prefixOffset < 32 || record.text.textEnd() + kRecordTailAfterText > in.size())
        return WrongCode{record.prefixOffset, 0, 0};
    for (const FieldCode& f : kFieldCodes) {
        const std::uint64_t at =
            f.afterText ? record.text.textEnd() + f.distance : record.prefixOffset - f.distance;
        // In the data, as the record is.
        const std::uint32_t code = *in.number(at, 4);
        if (code != f.code) return WrongCode{at, code, f.code};
    }
    return std::nullopt;
}

// The record whose text prefix lies at prefixOffset, when it lies whole in the file, as
// memoRecordAt finds it (its status and category are not read).
template <typename Bytes>
std::optional<MemoRecordRef> recordAt(Bytes& in, std::uint64_t prefixOffset) {
    if (prefixOffset < kStatusBeforePrefix) return std::nullopt;
    const auto prefix = readCountedPrefixBy(
        [&in](std::uint64_t at, unsigned width) { return in.number(at, width); }, prefixOffset);
    if (!prefix || prefix->textEnd() + kRecordTailAfterText > in.size()) return std::nullopt;
    return MemoRecordRef{prefixOffset, *prefix};
}

template <typename Bytes>
void requireSoundRecords(Bytes& in, const MemoFileLayout& layout, const std::string& path) {
    std::uint64_t records = 0;
    std::uint64_t next = layout.firstTextOffset();
    while (next < in.size()) {
        const auto record = recordAt(in, next);
        if (!record)
            throw truncatedAt(
                path, next - kHeadBeforePrefix,
                "record " + std::to_string(records + 1) + " is cut short by the end of the file");
        if (const auto wrong = firstWrongCode(in, *record))
            throw corruptAt(path, wrong->at,
                            "record " + std::to_string(records + 1) + " has the field type " +
                                std::to_string(wrong->found) + " where " + std::to_string(wrong->expected) +
                                " belongs");
        ++records;
        next = record->text.textEnd() + kNextPrefixAfterText;
    }
    // The first record starts right after the field count; each one ends where the next one starts.
    const std::uint64_t end = next - kHeadBeforePrefix;
    if (end != in.size())
        throw corruptAt(path, end,
                        "the records end at offset " + std::to_string(end) + ", the file at " +
                            std::to_string(in.size()));
    if (layout.fieldCount != 6 * records)
        throw corruptAt(path, layout.countOffset,
                        "the field count " + std::to_string(layout.fieldCount) + " does not count the " +
                            std::to_string(records) + " records of the file (" + std::to_string(6 * records) +
                            " fields)");
}

}  // namespace

bool fieldTypesMatch(ByteView data, const MemoRecordRef& record) {
    WholeBytes in(data);
    return !firstWrongCode(in, record);
}

void requireSoundMemoRecords(ByteView data, const MemoFileLayout& layout, const std::string& path) {
    WholeBytes in(data);
    requireSoundRecords(in, layout, path);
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

UsableMemoFile readUsableMemoFileInBlocks(const BinaryFile& file, std::string_view userDirectory,
                                          std::span<std::uint8_t> block,
                                          const std::function<void(ByteView)>& seen) {
    const std::uint64_t size = file.length();
    // The header lies in the first block but for a long stored path, show header or category
    // table. A layout read from the first bytes is the one read from the whole file when it is
    // found; when it is not, the bytes any header can reach tell as the whole file would.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::uint64_t>(size, block.size())));
    file.readAt(0, start);
    MemoFileLayout layout;
    try {
        layout = readMemoFileLayout(start, userDirectory, file.path());
    } catch (const PilotFormatError&) {
        const std::size_t first = start.size();
        const std::uint64_t reach = std::min(size, std::max<std::uint64_t>(first, kLongestMemoHeader));
        if (reach == first) throw;
        start.resize(static_cast<std::size_t>(reach));
        file.readAt(first, std::span(start).subspan(first));
        layout = readMemoFileLayout(start, userDirectory, file.path());
    }
    seen(start);
    BlockBytes in(file, start, block, seen);
    requireSoundRecords(in, layout, file.path());
    in.finish();
    start.resize(static_cast<std::size_t>(layout.countOffset + 3));
    start.shrink_to_fit();
    return {std::move(layout), std::move(start)};
}

}  // namespace qb::pilot
