// Marking mail read, as the transfer and the viewer do: markItemRead after a render that came
// out whole. On any store: an item is marked only when it rendered whole, and the mark is exactly its three
// status bytes (the read code of its pair, 10, 00); the file keeps its length and every other
// byte. A refused write leaves the file as it was. The marked item then reads with the read
// code and renders as it did, and the index scans as before unless a mark fell inside it.
//
// Framing: a byte whose low two bits + 1 say how many marks are made (its other bits are
// unused); a word per mark choosing one of the index's records
// (modulo their number); then the store.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "aolstore/format/MessageRenderer.h"
#include "aolstore/format/PfcHeader.h"
#include "aolstore/format/PfcIndex.h"
#include "aolstore/format/PfcLayout.h"
#include "aolstore/format/ReadMark.h"
#include "platform/BinaryFile.h"
#include "samples/PfcBuilder.h"
#include "samples/SampleContent.h"

using namespace qb;
using namespace qb::pfc;

namespace {

// The read code of an unread code, and a read code kept: the three pairs of mail statuses.
std::uint8_t expectedReadCode(std::uint8_t status) {
    switch (status) {
        case '#': return '$';
        case '%': return '&';
        case 'Q': return 'R';
        default: return status;
    }
}

// Whether three bytes at `at` lie where the scan reads: the header field that locates the table,
// the table up to the entry after the last recorded (the entry that ended the scan, or the first
// beyond it), and the signature of each record an entry names.
bool touchesIndex(std::uint64_t at, std::uint32_t table, const PfcIndex& index) {
    const auto overlaps = [&](std::uint64_t begin, std::uint64_t end) { return at < end && at + 3 > begin; };
    const auto last = static_cast<std::uint32_t>(kFirstScannedEntry + index.recordedCount() + 1);
    if (overlaps(kIndexTableField, kIndexTableField + 4) || overlaps(table, entryOffset(table, last)))
        return true;
    for (const std::uint32_t position : index.slots())
        if (position > 1 && overlaps(position - 1, position - 1 + kRecordSignature.size())) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FrameReader in(data, size);
    const std::uint8_t how = in.byte();
    std::vector<std::uint16_t> choices((how & 3) + 1);
    for (auto& c : choices) c = in.word();
    const std::string original = in.rest();

    const auto path = fuzz::freshDirectory("mark_read") / "screenname";
    fuzz::writeWhole(path, original);
    BinaryFile file(path, OpenMode::ReadWrite);
    PfcIndex index;
    try {
        index = PfcIndex::scan(PfcBytes::of(file));
    } catch (const PfcError&) {
        return 0;  // no index: the program marks nothing
    }
    std::vector<std::uint32_t> keys;
    for (const std::uint32_t position : index.slots())
        if (position > 1) keys.push_back(position);
    if (keys.empty()) return 0;
    const std::uint32_t table =
        indexTableOffset(PfcBytes({reinterpret_cast<const std::uint8_t*>(original.data()), original.size()}));

    std::string expected = original;
    bool indexTouched = false;
    for (const std::uint16_t choice : choices) {
        const std::uint32_t key = keys[choice % keys.size()];
        const RenderedMessage before = renderMessage(PfcBytes::of(file), index, key);
        const std::uint64_t at = std::uint64_t{offsetOfKey(key)} + kStatusOffset;
        const std::string unchanged = expected;
        try {
            if (before.whole()) {
                // The status and the content reference were read: the three bytes are there.
                QB_FUZZ_CHECK(markItemRead(file, key));
            }
        } catch (const FileError&) {
            QB_FUZZ_CHECK(fuzz::readWhole(path) == unchanged);
            continue;
        }
        if (before.whole()) {
            const auto status = static_cast<std::uint8_t>(expected[at]);
            const std::array<char, 3> mark{static_cast<char>(expectedReadCode(status)), 0x10, 0x00};
            expected.replace(at, 3, mark.data(), 3);
            indexTouched = indexTouched || touchesIndex(at, table, index);
        }
        // Exactly the documented bytes, and nothing for an item that did not render whole.
        QB_FUZZ_CHECK(fuzz::readWhole(path) == expected);
        if (!before.whole()) continue;

        // The item reads as read now, and as it read before: both codes of a pair render alike.
        // (Unless its content record starts so close before the status that its walk reads the
        // marked bytes.)
        const PfcBytes after = PfcBytes::of(file);
        QB_FUZZ_CHECK(isReadStatus(after.u8(at, "status")) &&
                      after.u8(at, "status") == static_cast<std::uint8_t>(expected[at]));
        const auto content = index.recordOffset(after.u24(std::uint64_t{key} - 1 + kContentRefOffset, "ref"));
        const bool walkSeesMark = content && std::uint64_t{*content} + kDateLengthOffset <= at + 2;
        if (!walkSeesMark) {
            const RenderedMessage again = renderMessage(after, index, key);
            QB_FUZZ_CHECK(again.text == before.text && again.titleLine == before.titleLine);
        }
    }
    if (!indexTouched) QB_FUZZ_CHECK(PfcIndex::scan(PfcBytes::of(file)).slots() == index.slots());
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::PfcBuilder;
    std::vector<std::string> seeds;
    // The words pick records by their place in the index: summaries, contents and folders.
    const std::string anne = samples::sample::anneMailStore();
    seeds.push_back(fuzz::FrameWriter().byte(3).word(4).word(6).word(8).word(1).with(anne));
    seeds.push_back(fuzz::FrameWriter().byte(4 | 1).word(4).word(12).with(anne));
    seeds.push_back(
        fuzz::FrameWriter().byte(2).word(10).word(14).word(20).with(samples::sample::bobMailStore()));

    // The pairs the sample stores lack: a queued posting whose first block the readers drop and
    // whose last carries a trailer, an unsent message; in a table without a stored length.
    PfcBuilder b;
    b.setTableEnd(samples::PfcTableEnd::EndOfFile);
    const auto f = b.addFolder(PfcBuilder::kRoot, "F");
    samples::PfcMail queued;
    queued.from = "news AOLNewsProfiles";
    queued.subject = "posting";
    queued.status = 'Q';
    queued.tag15 = 1;
    queued.trailerFlag = 1;
    queued.blocks = {samples::PfcBlock::text("dropped"), samples::PfcBlock::text(std::string(60, 't'))};
    b.addMail(f, queued);
    b.addMail(f, "", "b", "c", "d", '#');
    seeds.push_back(fuzz::FrameWriter().byte(1).word(1).word(3).with(b.build()));
    return seeds;
}
