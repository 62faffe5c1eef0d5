#pragma once
// The files a transfer run works on, and the bytes it reads from them. A run works from one
// reading of each file, as a whole: it holds the installation against other runs of ours, and
// while it does, the bytes of the mail store and of the memo file that it read, or that its own
// writes left, stand for the files for as long as each keeps their identity (see
// KeptFile::mayUse). The steps take what they read from here: the Pilot side chosen once for the
// run, the memos as they read now, the store's bytes. What cannot be read is a FileError the
// step acts on, never an empty list.
//
// The operations of one window event read the store once between them in the same way, without
// the lock (EventFiles).

#include <memory>

#include "aolstore/PfcStore.h"
#include "pilot/PilotSide.h"
#include "platform/KeptFile.h"
#include "transfer/InstallationLock.h"

namespace qb {

struct Hub;

class RunFiles {
public:
    // Takes the installation (throws FileError as InstallationLock::acquire does when another
    // run holds it, or a directory cannot be opened) and chooses the Pilot side.
    RunFiles(Hub& hub, PfcStore& pfc);
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // The Pilot side the run works on, as the Pilot directory named it when the run began.
    const pilot::PilotSide& side() const { return side_; }
    // The current user's memos as they read now (see PilotSide::readMemos): after a step that
    // wrote them, what its writes left. Throws FileError when they are there and cannot be read.
    std::unique_ptr<pilot::MemoReading> memos() const;
    // The mail store's bytes as they read now. Throws FileError.
    StoreView store() const { return pfc_.view(); }

private:
    Hub& hub_;
    PfcStore& pfc_;
    const pilot::PilotSide& side_;
    InstallationLock installation_;
    KeptFile::Visit storeBytes_;
    KeptFile::Visit memoBytes_;
};

// The mail store's bytes for the operations of one window event, run back to back: read once
// between them. No lock: an event that writes takes the store's lock for its write.
class EventFiles {
public:
    explicit EventFiles(PfcStore& pfc) : storeBytes_(pfc.keptFile()) {}

private:
    KeptFile::Visit storeBytes_;
};

}  // namespace qb
