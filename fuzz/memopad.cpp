// memopad.dat as the program reads it: the header layout, the record walk, titles and keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoKey.h"
#include "pilot/format/MemoRecords.h"
#include "pilot/format/MemoTitle.h"
#include "pilot/format/NewMemoRecord.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/MemoPadBuilder.h"

// A layout that reads without error becomes a promise to the record walk: each offset and length
// the walk hands out must lie inside the input. A broken promise aborts, which the fuzzer reports
// as a crash. Only PilotFormatError counts as a proper refusal; another exception type escapes and
// ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qb::pilot::ByteView bytes(data, size);
    qb::pilot::MemoFileLayout layout;
    try {
        layout = qb::pilot::readMemoFileLayout(bytes, "PilotA");
    } catch (const qb::pilot::PilotFormatError&) {
        return 0;
    }
    // The field count takes three bytes, so its last byte, countOffset + 2, must still be inside
    // the input.
    if (layout.countOffset + 3 > size || layout.categoryNames.size() > 255) std::abort();
    qb::pilot::walkMemoRecords(bytes, layout.firstTextOffset(), [&](const qb::pilot::MemoRecordRef& r) {
        if (r.categoryOffset() >= size || r.statusOffset() >= size) std::abort();
        const auto text = qb::pilot::textAt(bytes, r.text.textStart, r.text.length);
        if (!text) std::abort();
        if (qb::pilot::memoTitle(*text).size() > qb::pilot::kMemoTitleLength) std::abort();
        // The key must survive formatting and parsing. The prefix offset has to come back for
        // every record, the category only when it is below 100.
        const auto key = qb::pilot::parseMemoKey(qb::pilot::formatMemoKey(r.category, r.prefixOffset));
        if (!key || key->prefixOffset != r.prefixOffset || (r.category < 100 && key->category != r.category))
            std::abort();
    });
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using qb::samples::MemoPadBuilder;
    MemoPadBuilder full("PilotA");
    full.setShowHeader(std::string(300, 'h')).addCategory("InBox", "In").addCategory("OutBox", "Out");
    full.addMemo("deleted", 1, 4)
        .addMemo("Meeting notes\r\nsecond line", 2)
        .addMemo(std::string(4100, 'L'), 0, 2)
        .addMemo("deleted and archived", 2, 0x84);
    // A Palm Desktop in a deep folder: the stored path ends past byte 200.
    MemoPadBuilder deep("PilotA");
    // The path has 3 + 230 + 27 = 260 characters, more than a single length byte can express
    // (255).
    deep.setStoredPath("C:\\" + std::string(230, 'd') + "\\PilotA\\memopad\\memopad.dat").addMemo("Hi", 0);
    // The fourth seed puts two stray bytes after a complete encoded memo, so the input does not
    // end where that record does.
    return {
        MemoPadBuilder("PilotA").build(),
        MemoPadBuilder("PilotA")
            .setStoredPath("C:\\PILOT\\PILOTA\\MEMOPAD\\MEMOPAD.DAT")
            .addMemo("Hi", 0)
            .build(),
        full.build(),
        full.build() + qb::pilot::encodeNewMemoRecord("Hi", 1) + std::string("\xFF\x10", 2),
        deep.build(),
    };
}
