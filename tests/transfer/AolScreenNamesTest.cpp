#include <gtest/gtest.h>

#include "transfer/AolScreenNames.h"

namespace qb {
namespace {

// The directory of a file chosen in Setup, as the settings keep it: lower case, a UTF-8 name
// with its bytes beyond ASCII as they were, so that the directory is found again.
TEST(DirectoryOfChosenFile, LowerCaseKeepsTheBytesOfEveryName) {
    const struct {
        std::string_view chosen, directory;
    } cases[] = {
        {"/home/Ann/AOL30/aol.exe", "/home/ann/aol30/"},
        {"/home/ann/B\xC3\x9Cro/Pilot/pilot.exe", "/home/ann/b\xC3\x9Cro/pilot/"},  // Büro in UTF-8
        {"/mnt/C\xC9SAR/aol.exe", "/mnt/c\xE9sar/"},  // no UTF-8: a name from a Windows disk, in cp1252
        {"aol.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(directoryOfChosenFile(c.chosen), c.directory) << c.chosen;
}

}  // namespace
}  // namespace qb
