/*
 * Fills Combo2 with the user names and List5 with their directories, then restores the stored
 * selection.
 */
#include "pilot/PilotUsers.h"

#include "pilot/PilotFiles.h"
#include "pilot/format/UsersDat.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

void loadPilotUsers(Hub& hub) {
    Form1& form = hub.form1;
    form.List5.clear();
    form.Combo2.clear();
    const auto data = readUsersDat(hub);
    if (!data) return;
    const UsersDatList list = parseUsersDat(ByteView(*data));
    for (const auto& user : list.users) {
        // The lists grow in step because currentUserDirectory looks up List5 at Combo2's index.
        form.Combo2.addItem(user.name);
        form.List5.addItem(user.directory);
    }
    if (list.truncated || form.Combo2.empty()) return;
    form.Combo2.setListIndex(0);
    const int stored = hub.state.PilotUserIndex;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (stored >= 0 && static_cast<std::size_t>(stored) < form.Combo2.count())
        form.Combo2.setListIndex(stored);
}

}  // namespace qb::pilot
