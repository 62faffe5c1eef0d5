// J-Pilot's change file as the J-Pilot side reads it. A file that is read is its records back
// to back from offset 0, each encoded again to its own bytes when it has J-Pilot's header, and
// then either nothing or a torn record starting where the whole ones end; a refused one says so
// through PilotFormatError.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "pilot/format/JPilotChanges.h"
#include "pilot/format/JPilotMemos.h"
#include "pilot/format/PalmDatabase.h"
#include "pilot/format/PilotFormatError.h"
#include "samples/JPilotChangesBuilder.h"
#include "samples/PalmDatabaseBuilder.h"

using namespace qb;
using namespace qb::pilot;

namespace {

const PalmDatabase& database() {
    static const PalmDatabase db = [] {
        const std::string bytes =
            samples::PalmDatabaseBuilder::memoPad().addMemo("one", 1).addMemo("two", 4).build();
        return readPalmDatabase(bytesOf(bytes));
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Pc3File file;
    try {
        file = readJPilotChanges(bytesOf(input));
    } catch (const PilotFormatError&) {
        return 0;
    }
    std::uint64_t at = 0;
    for (const Pc3Record& r : file.records) {
        QB_FUZZ_CHECK(r.offset == at && r.end() <= size && r.bytes.size() == r.recordLength);
        QB_FUZZ_CHECK(r.headerLength >= kPc3HeaderLength && r.headerLength <= kPc3MaxHeaderLength);
        QB_FUZZ_CHECK(pc3TypeName(r.type).has_value() && r.headerVersion == kPc3HeaderVersion);
        if (r.headerLength == kPc3HeaderLength)
            QB_FUZZ_CHECK(encodePc3Record(static_cast<Pc3Type>(r.type), r.uniqueId, r.attributes, r.bytes) ==
                          input.substr(r.offset, r.end() - r.offset));
        at = r.end();
    }
    QB_FUZZ_CHECK(file.goodLength == at);
    QB_FUZZ_CHECK(file.torn ? file.torn->offset == at && at < size : at == size);
    // Joined with a database: no more memos than the two files hold records.
    const JPilotMemoList list = listJPilotMemos(database(), file);
    QB_FUZZ_CHECK(list.memos.size() <= database().records.size() + file.records.size());
    for (const std::size_t i : list.unmatched) QB_FUZZ_CHECK(i < file.records.size());
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using samples::JPilotChangesBuilder;
    samples::Pc3RecordSpec padded;
    padded.headerLength = 40;
    padded.uniqueId = 4;
    padded.bytes = encodeMemoRecord("padded");
    const std::string whole = JPilotChangesBuilder().addNewMemo(9, "cut short", 1).build();
    return {
        "",
        JPilotChangesBuilder().addNewMemo(2, "Hi", 3).addNewMemo(3, "private", 0, true).build(),
        JPilotChangesBuilder()
            .addDeletion(0xC80001, "one", 1)
            .addEdit(0xC80002, "two", 4, "two, moved", 5)
            .addDeletion(0x123456, "of another database", 0)
            .addRecord(padded)
            .build(),
        JPilotChangesBuilder().addNewMemo(2, "kept", 3).setTrailer(whole.substr(0, 30)).build(),
    };
}
