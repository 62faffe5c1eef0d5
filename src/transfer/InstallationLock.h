#pragma once
// One run at a time per installation: a transfer, and every other write to the memo file or
// the mail store, holds the locks of the two files' directories (see DirectoryLock). A second
// run of ours, in this program or another, is refused instead of interleaving its writes with
// the first one's.

#include <vector>

#include "platform/DirectoryLock.h"

namespace qb {

struct Hub;
class PfcStore;
namespace pilot {
class PilotSide;
}

class InstallationLock {
public:
    // Locks the directory of the current Pilot user's memo file and the one of the selected AOL
    // user's mail store, each where it is set and exists, and for a file that is a symbolic link
    // the directory of the file it leads to as well. Throws FileError (AccessDenied) that
    // names both files when another run holds either, or when a directory cannot be opened.
    static InstallationLock acquire(const Hub& hub, const PfcStore& pfc);
    // The same for the memo file of the Pilot side given (the one a run has chosen).
    static InstallationLock acquire(const Hub& hub, const PfcStore& pfc, const pilot::PilotSide& side);

private:
    InstallationLock() = default;
    std::vector<DirectoryLock> held_;
};

}  // namespace qb
