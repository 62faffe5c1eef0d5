// The large memo files of the benchmarks, read back with the format layer: the planned counts,
// categories and length, and outbox memos that the outbox parser takes as addressed (their
// bytes are pinned in PinnedBytesTest).
#include <gtest/gtest.h>

#include <map>

#include "pilot/format/MemoFileLayout.h"
#include "pilot/format/MemoRecords.h"
#include "samples/LargeInstallation.h"
#include "transfer/OutboxMemoParser.h"

namespace qb::samples {
namespace {

TEST(LargeMemoPad, HoldsWhatItsPlanSaysAtEverySize) {
    for (const LargeSize size : kLargeSizes) {
        SCOPED_TRACE(std::string(largeSizeName(size)));
        const LargeMemoPadPlan plan = largeMemoPadPlan(size);
        const std::string bytes = buildLargeMemoPad(size, "LargeA");
        ASSERT_EQ(bytes.size(), plan.bytes);

        const auto data = pilot::bytesOf(bytes);
        const pilot::MemoFileLayout layout = pilot::readMemoFileLayout(data, "LargeA");
        ASSERT_EQ(layout.categoryNames.size(), plan.categories);
        EXPECT_EQ(layout.categoryNames[kLargeInBoxCategory - 1], "InBox");
        EXPECT_EQ(layout.categoryNames[kLargeOutBoxCategory - 1], "OutBox");
        EXPECT_EQ(layout.categoryNames[kLargeSentMailCategory - 1], "SentMail");
        EXPECT_EQ(layout.fieldCount, 6 * plan.memos);

        const auto records = pilot::readMemoRecords(data, layout.firstTextOffset());
        ASSERT_EQ(records.size(), plan.memos);
        // The walk ends exactly at the end of the file: no record is cut short.
        EXPECT_EQ(records.back().text.textEnd() + pilot::kRecordTailAfterText, bytes.size());

        std::size_t deleted = 0, addressed = 0, unaddressedInOutbox = 0;
        for (const auto& r : records) {
            if (!r.live()) ++deleted;
            if (r.category != kLargeOutBoxCategory || !r.live()) continue;
            const auto fields = parseOutboxMemo(bytes.substr(r.text.textStart, r.text.length), "");
            fields.To.empty() ? ++unaddressedInOutbox : ++addressed;
        }
        EXPECT_EQ(deleted, plan.deletedMemos);
        EXPECT_EQ(addressed, plan.outboxMemos);
        EXPECT_EQ(unaddressedInOutbox, 0u);
    }
}

}  // namespace
}  // namespace qb::samples
