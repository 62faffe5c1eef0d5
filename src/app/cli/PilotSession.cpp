#include "app/cli/PilotSession.h"

#include "pilot/MemoCategories.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotUsers.h"
#include "shell/SettingsLoad.h"

namespace qb::cli {

PilotSession::PilotSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_) {}

std::unique_ptr<PilotSession> PilotSession::open(const Invocation& inv) {
    auto session = std::make_unique<PilotSession>(inv);
    if (!inv.settingsFileFound()) return nullptr;
    Hub& hub = session->hub_;
    // The settings state as the program loads it at start-up; loading writes no file.
    loadSettings(hub);
    if (!pilot::readUsersDat(hub)) {
        inv.error("cannot read the Pilot users of " + pilot::usersDatPath(hub).string());
        return nullptr;
    }
    // Combo2's click as the main window binds it.
    hub.form1.Combo2.onClick = [&hub] { pilot::selectPilotUser(hub); };
    pilot::loadPilotUsers(hub);
    return session;
}

bool PilotSession::requireMemoFile(const Invocation& inv) {
    const Form1& form = hub_.form1;
    if (form.Combo2.listIndex() < 0) {
        inv.error("no Pilot user is selected (users.dat lists none, or is cut short)");
        return false;
    }
    const auto path = pilot::currentMemoFilePath(hub_);
    if (!path) {
        inv.error("the directory of Pilot user " + form.Combo2.text() + " is not a plain name: " +
                  pilot::userDirectory(hub_, static_cast<std::size_t>(form.Combo2.listIndex())));
        return false;
    }
    if (!pilot::currentMemoLayout(hub_)) {
        inv.error("the memo file " + path->string() +
                  " is missing, unreadable or not the one of Pilot user " + form.Combo2.text());
        return false;
    }
    return true;
}

}  // namespace qb::cli
