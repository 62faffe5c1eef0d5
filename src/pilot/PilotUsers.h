#pragma once
// The Pilot user list (Combo2) and the user directory list (List5) from users.dat.

namespace qb {
struct Hub;
}

namespace qb::pilot {

// Rebuilds both lists from users.dat, then selects entry 0 and then entry PilotUserIndex of
// Combo2 (each selection runs Combo2's click, selectPilotUser). A stored index beyond the list
// leaves entry 0 selected. A missing file, or an entry cut short by the end of the file,
// leaves the entries read so far and selects nothing.
void loadPilotUsers(Hub& hub);

}  // namespace qb::pilot
