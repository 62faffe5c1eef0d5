/*
 * Sets up the surroundings that the Pilot tests share: tests derive from the fixture, write users
 * and memo files with the builders, then call the pilot functions on hub and look at form or host.
 * Nothing is written to users.dat or a memo file until a test asks for it.
 */
#pragma once
// A Pilot Desktop directory in a temporary folder, a settings file and a hub whose event
// bindings for the Pilot controls are those of the main window.

#include <filesystem>
#include <string>

#include "pilot/HotSyncSetup.h"
#include "pilot/MemoCategories.h"
#include "pilot/MemoConduitSwitch.h"
#include "pilot/MemoIndex.h"
#include "pilot/PilotFiles.h"
#include "pilot/PilotUsers.h"
#include "platform/RecordingHost.h"
#include "samples/MemoPadBuilder.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/forms/Hub.h"

namespace qb::test {

struct PilotFixture {
    // The order of the members matters, since each is initialised from those above it: the paths
    // and settings need dir, hub needs host and settings, and form refers into hub.
    TempDir dir;
    std::filesystem::path pilotDir = dir / "pilot";
    RecordingHost host;
    Settings settings{dir / "quillbay.ini"};
    Hub hub{host, settings};
    Form1& form = hub.form1;

    PilotFixture() {
        std::filesystem::create_directories(pilotDir);
        // The directory is kept as text with a slash at its end.
        hub.state.PilotDir = pilotDir.string() + "/";
        // The handlers capture this, so the fixture must stay at its address while they can run.
        form.Combo2.onClick = [this] { pilot::selectPilotUser(hub); };
        form.List4.onClick = [this] { pilot::readOutboxMemo(hub); };
        form.Label26.onClick = [this] { pilot::toggleMemoConduit(hub); };
    }

    std::filesystem::path usersDat() const { return pilotDir / "users.dat"; }
    std::filesystem::path memoFile(const std::string& directory) const {
        return pilotDir / directory / "memopad" / "memopad.dat";
    }
    void writeUsers(const samples::UsersDatBuilder& users) const { users.write(usersDat()); }
    void writeMemo(const std::string& directory, const samples::MemoPadBuilder& memo) const {
        // The user's directory may not exist yet; creating it again does no harm.
        std::filesystem::create_directories(memoFile(directory).parent_path());
        memo.write(memoFile(directory));
    }
    std::string memoBytes(const std::string& directory) const { return readFile(memoFile(directory)); }
};

}  // namespace qb::test
