// New memos merged into a memo file, as the incoming transfer step merges its scratch file.
//
// A memo file that cannot take a write (its header is not the user's, its records do not walk
// to its end, its field count does not count them, a field type code is wrong, the count would
// overflow) is refused with the file byte for byte as it was, and a file that can take it is
// never refused. A merged file is: the bytes before the show header, the merged show header,
// the rest of the old file with the field count grown by six per memo, then the new records;
// it can take the next write, its categories are the old ones, its records are the old records
// unchanged followed by the new memos (status added, the chosen category), the layout the merge
// returns is the file's, and the scratch file, the backup and every temporary file are gone.
//
// Framing: a byte whose low three bits say how many memos are merged, a category byte, each
// memo's text with a length word in front; then the memo file of the sample user's directory.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzFiles.h"
#include "pilot/MemoMerge.h"
#include "pilot/format/CountedString.h"
#include "pilot/format/MemoFileIntegrity.h"
#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/NewMemoRecord.h"
#include "platform/FileError.h"
#include "samples/MemoPadBuilder.h"
#include "samples/SampleContent.h"
#include "samples/SampleInstallation.h"

using namespace qb;
using namespace qb::pilot;

namespace {

// The sample installation's first Pilot user, whose memo file is one of the seeds.
constexpr std::string_view kUser = samples::kSampleBobPilotDirectory;

using Memo = std::tuple<std::string, std::uint8_t, std::uint8_t>;  // text, status, category

std::vector<Memo> memosOf(const std::string& file, const MemoFileLayout& layout) {
    std::vector<Memo> out;
    for (const MemoRecordRef& r : readMemoRecords(bytesOf(file), layout.firstTextOffset()))
        out.emplace_back(file.substr(r.text.textStart, r.text.length), r.status, r.category);
    return out;
}

// The layout of a file that can take a write, as the merge must judge it.
std::optional<MemoFileLayout> usableLayout(const std::string& file, std::uint32_t newRecords) {
    try {
        MemoFileLayout layout = readMemoFileLayout(bytesOf(file), kUser);
        requireSoundMemoRecords(bytesOf(file), layout);
        if (layout.fieldCount + 6ull * newRecords > 0xFFFFFF) return std::nullopt;
        return layout;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    const unsigned count = in.byte() & 7;
    const std::uint8_t category = in.byte();
    std::vector<std::string> texts(count);
    std::string scratchBytes;
    for (auto& t : texts) {
        t = in.longText().substr(0, kMaxCountedLength);
        scratchBytes += encodeNewMemoRecord(t, category);
    }
    const std::string original = in.rest();

    const auto dir = fuzz::freshDirectory("memo_merge");
    const auto memoFile = dir / "memopad.dat";
    const auto scratchFile = dir / "Temp2.tmp";
    fuzz::writeWhole(memoFile, original);
    fuzz::writeWhole(scratchFile, scratchBytes);
    const std::optional<MemoFileLayout> before = usableLayout(original, count);

    MemoFileLayout merged;
    try {
        merged = mergeMemoFile(memoFile, kUser, scratchFile, count);
    } catch (const FileError&) {
        QB_FUZZ_CHECK(fuzz::readWhole(memoFile) == original);
        QB_FUZZ_CHECK(!before);
        return 0;
    }
    QB_FUZZ_CHECK(before);

    // The bytes, exactly.
    const std::string after = fuzz::readWhole(memoFile).value();
    std::string expected = original.substr(0, before->pathEnd) + std::string(kMergedShowHeader) +
                           original.substr(before->showHeaderEnd) + scratchBytes;
    const std::uint64_t countAt =
        before->countOffset - before->showHeaderEnd + before->pathEnd + kMergedShowHeader.size();
    const std::uint32_t fieldCount = before->fieldCount + 6 * count;
    for (int i = 0; i < 3; ++i) expected[countAt + i] = static_cast<char>(fieldCount >> (8 * i));
    QB_FUZZ_CHECK(after == expected);

    // Read back: a file that takes the next write, holding the old memos and then the new ones.
    const std::optional<MemoFileLayout> now = usableLayout(after, 0);
    QB_FUZZ_CHECK(now && *now == merged);
    QB_FUZZ_CHECK(now->categoryNames == before->categoryNames && now->fieldCount == fieldCount);
    std::vector<Memo> memos = memosOf(original, *before);
    for (const auto& t : texts) memos.emplace_back(t, kStatusAdded, category);
    QB_FUZZ_CHECK(memosOf(after, *now) == memos);
    QB_FUZZ_CHECK(fuzz::namesIn(dir) == std::vector<std::string>{"memopad.dat"});
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::MemoPadBuilder;
    const std::string file = samples::sample::bobMemoPad();
    MemoPadBuilder small{std::string(kUser)};
    small.addCategory("InBox", "In")
        .addMemo("deleted", 1, kStatusDeleted)
        .addMemo(std::string(300, 'L'), 0, 2);

    const auto framed = [](std::uint8_t category, const std::vector<std::string>& memos,
                           const std::string& memoFile) {
        fuzz::FrameWriter w;
        w.byte(static_cast<std::uint8_t>(memos.size())).byte(category);
        for (const auto& m : memos) w.longText(m);
        return w.with(memoFile);
    };
    const std::vector<std::string> two{"Hi\r\nFrom: Alice", std::string(260, 'x')};

    MemoPadBuilder wrongCount = small;
    wrongCount.setFieldCount(6 * 3);
    MemoPadBuilder junk = small;
    junk.setTrailer("junk");
    MemoPadBuilder longHeader{std::string(kUser)};
    longHeader.setStoredPath("C:\\PILOT\\HALEB\\MEMOPAD\\MEMOPAD.DAT").setShowHeader(std::string(300, 'h'));
    longHeader.addCategory("InBox", "In").addMemo("only", 1);
    return {
        framed(1, two, file),
        framed(0, {}, file),
        framed(1, {""}, MemoPadBuilder(std::string(kUser)).build()),
        framed(1, two, file.substr(0, file.size() - 40)),  // cut inside the last record
        framed(1, two, wrongCount.build()),
        framed(1, two, junk.build()),
        framed(3, two, longHeader.build()),
    };
}
