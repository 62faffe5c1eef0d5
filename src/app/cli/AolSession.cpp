#include "app/cli/AolSession.h"

#include "app/cli/InstallationCheck.h"
#include "shell/SettingsLoad.h"

namespace qb::cli {

AolSession::AolSession(const Invocation& inv)
    : settings_(inv.settingsPath), host_(*inv.err, inv.raw), hub_(host_, settings_) {}

std::unique_ptr<AolSession> AolSession::open(const Invocation& inv) {
    inv.requireSettingsFile();
    auto session = std::make_unique<AolSession>(inv);
    // The settings state as the program loads it at start-up; loading writes no file.
    loadSettings(session->hub_);
    session->path_ = requireMailStorePath(session->settings_, session->hub_.state);
    session->file_ = openForReading(session->path_, "the mail store");
    requireReadableMailStore(session->file_);
    session->bytes_ = pfc::PfcBytes::of(session->file_);
    session->index_ = pfc::PfcIndex::scan(session->bytes_);
    return session;
}

pfc::FolderTree AolSession::readFolderTree() const { return pfc::readFolderTree(bytes_, index_); }

}  // namespace qb::cli
