#include "pilot/HotSyncSetup.h"

#include "pilot/PilotFiles.h"
#include "pilot/format/MemoConduit.h"
#include "shell/settings/SettingKeys.h"
#include "ui/forms/Hub.h"

namespace qb::pilot {

namespace {

void selectUser(Form1& form, int index) {
    // Combo2 first: its click undoes a pending conduit switch before List5 moves on.
    form.Combo2.setListIndex(index);
    form.List5.setListIndex(index);
}

}  // namespace

void checkHotSyncSetup(Hub& hub, const std::function<void()>& restoreLastFolder) {
    Form1& form = hub.form1;
    form.List11.clear();
    const auto data = readUsersDat(hub);
    if (!data) {
        // Without users.dat no HotSync note can be taken, but the folder's messages are listed
        // again all the same: the schedule chooses its unread mail from them.
        if (restoreLastFolder) restoreLastFolder();
        return;
    }
    for (std::size_t i = 0; i < form.List5.count(); ++i) {
        selectUser(form, static_cast<int>(i));
        const bool found = findMemoConduitAction(ByteView(*data), form.List5.item(i)).has_value();
        const std::string user = i < form.Combo2.count() ? form.Combo2.item(i) : std::string();
        if (!hub.settings.writeSetting(setting::kHotSync.of(user), found ? "-1" : "0")) return;
    }
    if (restoreLastFolder) restoreLastFolder();
    const int stored = hub.state.PilotUserIndex;
    selectUser(form, stored >= 0 && static_cast<std::size_t>(stored) < form.Combo2.count() ? stored : 0);
}

}  // namespace qb::pilot
