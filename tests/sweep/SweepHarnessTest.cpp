// The sweep's own promises: a reader's stray exception and a stray write are caught, the
// format's own error is not a failure, and the damage is the same on every run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Damage.h"
#include "Files.h"
#include "Sweep.h"
#include "platform/FileError.h"

namespace qb::sweep {
namespace {

TEST(SweepHarness, TellsTheFormatsOwnErrorFromAFault) {
    Sweep sweep("test");
    const Damage damage{"cut to 3 bytes", "abc"};
    sweep.run(damage, [] { throw FileError(FileErrorKind::PastEnd, "f", 3, "past the end"); });
    EXPECT_TRUE(sweep.failures().empty());
    EXPECT_EQ(sweep.formatErrors(), 1u);
    sweep.run(damage, [] { throw std::out_of_range("vector::at"); });
    ASSERT_EQ(sweep.failures().size(), 1u);
    EXPECT_EQ(sweep.failures()[0], "test, cut to 3 bytes: unexpected exception: vector::at");
}

TEST(SweepHarness, FindsAWriteOutsideTheAllowedBytes) {
    Sweep sweep("test");
    expectOnlyChanged(sweep, "marking", "abcdef", "abXdef", {{2, 3}});
    EXPECT_TRUE(sweep.failures().empty());
    expectOnlyChanged(sweep, "marking", "abcdef", "abcdeX", {{2, 3}});
    expectOnlyChanged(sweep, "reading", "abcdef", "abcde");
    ASSERT_EQ(sweep.failures().size(), 2u);
    EXPECT_EQ(sweep.failures()[0], "test, no damage: marking wrote offset 5");
}

TEST(SweepHarness, DamageIsRepeatableAndCoversEveryLength) {
    std::vector<std::string> first, second;
    forEachFlip("0123456789", {5, 7}, [&](const Damage& d) { first.push_back(d.description); });
    forEachFlip("0123456789", {5, 7}, [&](const Damage& d) { second.push_back(d.description); });
    EXPECT_EQ(first, second);
    std::vector<std::size_t> lengths;
    forEachTruncation("abcd", 1, [&](const Damage& d) { lengths.push_back(d.bytes.size()); });
    EXPECT_EQ(lengths, (std::vector<std::size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace qb::sweep
