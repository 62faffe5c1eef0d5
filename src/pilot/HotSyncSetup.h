#pragma once
// The start-up check of every Pilot user's Memo Pad conduit entry.

#include <functional>

namespace qb {
struct Hub;
}

namespace qb::pilot {

// Empties List11; for every user of List5 in turn makes it current (Combo2's click runs
// selectPilotUser) and writes its HotSync flag ("-1" when users.dat holds its memo conduit
// entry, "0" otherwise); then runs restoreLastFolder and selects entry PilotUserIndex of
// Combo2 (entry 0 for -1, or for an index beyond the list). Ends quietly at the first failure
// (users.dat unreadable, the settings file not writable), skipping the last two steps.
void checkHotSyncSetup(Hub& hub, const std::function<void()>& restoreLastFolder);

}  // namespace qb::pilot
