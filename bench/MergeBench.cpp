// merge: 1,000 new records merged into the large memo file, against a plain copy of that file
// with the same flush. The memory the merge holds above what it started with is measured too.
#include <algorithm>
#include <string>

#include "Figures.h"
#include "Fixtures.h"
#include "MemoryPeak.h"
#include "pilot/MemoMerge.h"
#include "pilot/format/NewMemoRecord.h"
#include "platform/FileSystem.h"
#include "samples/SampleFile.h"

namespace qb::bench {

namespace {

constexpr double kTarget = 1.5;
// It moves the contents in blocks, so that it need not grow with the file.
constexpr double kMemoryLimit = 1024 * 1024;

// New memos as a transfer writes them: a subject line, sender and recipient, a short letter.
std::string newRecords(std::size_t count) {
    std::string records;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text =
            "Delivery note " + std::to_string(i + 1) + "\r\nFrom: AnneLeroux\r\nTo: PilotA\r\n\r\n";
        while (text.size() < 900 + (i * 37) % 400) text += "The parcel left the depot this morning. ";
        records += pilot::encodeNewMemoRecord(text, samples::kLargeInBoxCategory);
    }
    return records;
}

void merge(benchmark::State& state, samples::LargeSize size) {
    const auto& original = largeMemoFile(size);
    const auto dir = freshDirectory("merge-" + std::string(samples::largeSizeName(size)));
    const auto memoFile = dir / "memopad.dat";
    const auto scratchFile = dir / "Temp2.tmp";
    const auto copyFile = dir / "copy.dat";
    const std::uint32_t count = 1000 / samples::largeSizeDivisor(size);
    const std::string records = newRecords(count);
    const auto plan = samples::largeMemoPadPlan(size);

    std::size_t peakGrowth = 0;
    Comparison c;
    c.prepare = [&] {
        copyForSetUp(original, memoFile);
        // As a user's memo file is when a merge is not handed its bytes: stored a while ago. One
        // changed within the last two seconds is read twice more, to tell that it did not change
        // again unseen (README).
        storeAway(memoFile);
        samples::writeSampleFile(scratchFile, records);
    };
    c.figure = [&] {
        resetMemoryPeak();
        pilot::mergeMemoFile(memoFile, kLargeUserDirectory, scratchFile, count);
        peakGrowth = std::max(peakGrowth, memoryPeakGrowth());
    };
    c.prepareReference = [&] { (void)removeFile(copyFile); };  // a copy left there fails the next copy
    c.reference = [&] { qb::copyFile(original, copyFile); };
    runComparison(state, c, static_cast<double>(plan.memos + count), kTarget);
    state.counters[kPeakMemoryCounter] = static_cast<double>(peakGrowth);
    state.counters[kPeakMemoryTargetCounter] = kMemoryLimit;
}

[[maybe_unused]] const bool registered = registerAtEverySize("merge", merge);

}  // namespace

}  // namespace qb::bench
