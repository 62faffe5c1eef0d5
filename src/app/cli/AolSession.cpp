#include "app/cli/AolSession.h"

#include "platform/FileSystem.h"

namespace qb::cli {

AolSession::AolSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_), pfc_(hub_) {}

std::unique_ptr<AolSession> AolSession::open(const Invocation& inv) {
    auto session = std::make_unique<AolSession>(inv);
    if (!inv.settingsFileFound()) return nullptr;
    SettingsState& state = session->hub_.state;
    state.AolDir = session->settings_.readSetting("Files", "AOL", "");
    state.AolUser = session->settings_.readSetting("Files", "User Name", "");
    PfcStore& pfc = session->pfc_;
    if (state.AolUser.empty() || !fileExists(pfc.pfcPath())) {
        inv.error("no mail store of AOL user \"" + state.AolUser + "\" at " + pfc.pfcPath().string());
        return nullptr;
    }
    if (!pfc.probe()) pfc.accessMessage();
    pfc.loadIndex();
    return session;
}

}  // namespace qb::cli
