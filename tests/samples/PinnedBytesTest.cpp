// The builders' files pinned by their length and hash: a change to what a builder makes (on
// purpose, or from a compiler, a platform or an uninitialised byte) fails here, so that the
// benchmarks and the tests go on comparing the same files from one build to the next. A change
// made on purpose pins the new values that the failure prints.
#include <gtest/gtest.h>

#include <functional>

#include "samples/LargeInstallation.h"
#include "samples/SampleInstallation.h"
#include "support/ContentHash.h"
#include "support/TempDir.h"

namespace qb::samples {
namespace {

struct Pinned {
    const char* file;
    std::size_t length;
    const char* hash;
};

void expectPinned(const Pinned& pinned, const std::string& bytes) {
    SCOPED_TRACE(pinned.file);
    EXPECT_EQ(bytes.size(), pinned.length);
    EXPECT_EQ(test::contentHash(bytes), pinned.hash);
}

TEST(BuilderOutput, LargeStoresAreThePinnedBytes) {
    const std::pair<LargeStorePlan, Pinned> cases[] = {
        {largeStorePlan(LargeSize::Full), {"full store", 16'515'072, "1d0d6ac2be0cb398"}},
        {largeStorePlan(LargeSize::Tenth), {"tenth store", 1'651'507, "d2a19b1b74c7cf54"}},
        {largeStorePlan(LargeSize::Hundredth), {"hundredth store", 165'150, "d78c21a1f9869f65"}},
        {twoFolderStorePlan(), {"two-folder store", 16'515'072, "6efaacbf8f3bcf55"}},
    };
    for (const auto& [plan, pinned] : cases) expectPinned(pinned, buildLargeStore(plan));
}

TEST(BuilderOutput, LargeMemoFilesAreThePinnedBytes) {
    const std::pair<LargeSize, Pinned> cases[] = {
        {LargeSize::Full, {"full memo file", 21'000'000, "b7d3e2d687f13510"}},
        {LargeSize::Tenth, {"tenth memo file", 2'100'000, "9a245aa59b1ba5db"}},
        {LargeSize::Hundredth, {"hundredth memo file", 210'000, "bcaeee76c8bd6013"}},
    };
    for (const auto& [size, pinned] : cases)
        expectPinned(pinned, buildLargeMemoPad(size, kLargePilotDirectory));
}

// Wherever it is laid out: the files name no path of the directory they are in.
TEST(BuilderOutput, SampleInstallationFilesAreThePinnedBytes) {
    const Pinned cases[] = {
        {"aol/organize/bobhale", 17'814, "f22a9314b72dcf51"},
        {"aol/organize/anneleroux", 7'860, "e7e51d61f9407d83"},
        {"pilot/users.dat", 117, "4d18ca5a8f86a81e"},
        {"pilot/HaleB/memopad/memopad.dat", 1'964, "d4a38865c5f5a1b5"},
        {"pilot/LerouxA/memopad/memopad.dat", 781, "e6ea43bdc6e2c289"},
    };
    test::TempDir dir;
    writeSampleInstallation(dir / "in some folder");
    for (const Pinned& pinned : cases)
        expectPinned(pinned, test::readFile(dir / "in some folder" / pinned.file));
}

}  // namespace
}  // namespace qb::samples
