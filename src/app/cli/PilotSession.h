#pragma once
// What the Pilot commands of quillbay-cli share: the settings loaded as at start-up and the
// Pilot users listed, with the stored user (Options/User) current and its categories loaded.

#include <memory>

#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

class PilotSession {
public:
    // Reports the failure and returns nothing when there is no settings file or no users.dat
    // can be read.
    static std::unique_ptr<PilotSession> open(const Invocation& inv);

    Hub& hub() { return hub_; }
    // The current user's memo file as it is now; reports and returns false when it is missing
    // or does not belong to the user.
    bool requireMemoFile(const Invocation& inv);

    explicit PilotSession(const Invocation& inv);

private:
    Settings settings_;
    ConsoleHost host_;
    Hub hub_;
};

}  // namespace qb::cli
