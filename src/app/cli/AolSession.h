#pragma once
// What the mail store commands of quillbay-cli share: the AOL directory and screen name from
// the settings file, the PFC file checked as the program checks it before it fills the folder
// tree, and its index loaded.

#include <memory>

#include "aolstore/PfcStore.h"
#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

class AolSession {
public:
    // Reports the failure and returns nothing when there is no settings file or no mail store
    // at the stored place. A mail store that cannot be opened for writing draws the program's
    // access message and ends the command (exit status 1).
    static std::unique_ptr<AolSession> open(const Invocation& inv);

    Hub& hub() { return hub_; }
    PfcStore& pfc() { return pfc_; }

    explicit AolSession(const Invocation& inv);

private:
    Settings settings_;
    ConsoleHost host_;
    Hub hub_;
    PfcStore pfc_;
};

}  // namespace qb::cli
