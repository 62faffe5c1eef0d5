// users.dat as the program reads it: the user list, then each user's memo conduit entry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pilot/format/MemoConduit.h"
#include "pilot/format/UsersDat.h"
#include "samples/UsersDatBuilder.h"

// Nothing here catches exceptions, so one thrown by the parser on damaged bytes ends the run as a
// failure, just as the aborts do.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qb::pilot::ByteView bytes(data, size);
    const qb::pilot::UsersDatList list = qb::pilot::parseUsersDat(bytes);
    if (list.users.size() > 255) std::abort();
    for (const auto& user : list.users) {
        // The answer is dropped on purpose: the call only has to survive whatever name the input
        // holds.
        qb::pilot::isPlainDirectoryName(user.directory);
        const auto action = qb::pilot::findMemoConduitAction(bytes, user.directory);
        // A found action must index a byte of the input: with size 100, 99 passes and 100 aborts.
        // No action found is a valid outcome.
        if (action && *action >= size) std::abort();
    }
    return 0;
}

std::vector<std::string> qbFuzzSeeds() {
    using qb::samples::UsersDatBuilder;
    using qb::samples::UsersDatUser;
    // The third seed sets a count of 0 over three added users; the last carries ".." and "a/b" for
    // the directory name check.
    return {
        UsersDatBuilder().addUser("UserA", "UsrA", 1).build(),
        UsersDatBuilder()
            .addUser(UsersDatUser{"UserA", "UsrA", 0, 40})
            .addUser("Bernard", "LedouxB", 1)
            .build(),
        UsersDatBuilder()
            .addUser("Ann", "AnnD")
            .addUser("Bob", "BobD", 0)
            .addUser("Cy", "CyD")
            .setCount(0)
            .build(),
        UsersDatBuilder().addUser("Dots", "..").addUser("Slash", "a/b", 1).build(),
    };
}
