#pragma once
// What the Pilot commands of quillbay-cli share: the settings loaded as at start-up and the
// Pilot users listed, with the stored user (Options/User) current and its categories loaded.

#include <memory>

#include <vector>
#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "app/cli/Json.h"

#include "pilot/PilotSide.h"
#include "shell/settings/Settings.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

class PilotSession {
public:
    // Throws Failure naming the file and the cause when there is no settings file, the Pilot
    // Desktop directory is not usable, or users.dat is missing, unreadable or damaged.
    static std::unique_ptr<PilotSession> open(const Invocation& inv);

    Hub& hub() { return hub_; }
    // Throws Failure when the current user's memo file is missing, unreadable, not the user's
    // own, or damaged: a header cut short, records that do not walk to exactly its end.
    void requireMemoFile();
    // The current user's live memos, after requireMemoFile, or Failure naming the file when
    // they cannot be read now.
    std::vector<pilot::PilotMemo> memos() const;

    explicit PilotSession(const Invocation& inv);

private:
    void requireJPilotMemos();
    Settings settings_;
    Settings::Watch settingsWatch_{settings_};  // the failures of the session's reads
    ConsoleHost host_;
    Hub hub_;
};

// A memo in full: key, category number and name, status as a word, the whole first line as
// title; the text too when withText.
Json memoJson(const Hub& hub, const pilot::PilotMemo& memo, bool withText);

}  // namespace qb::cli
