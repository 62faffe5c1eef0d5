#pragma once
// An AOL directory in a temporary folder with the standard mail store of one screen name, a
// settings file naming it, and a hub with the mail store operations.

#include <filesystem>
#include <string>

#include "aolstore/PfcStore.h"
#include "platform/RecordingHost.h"
#include "shell/settings/Settings.h"
#include "support/PfcFixtures.h"
#include "support/TempDir.h"
#include "ui/forms/Hub.h"

namespace qb::test {

struct AolFixture {
    TempDir dir;
    std::filesystem::path aolDir = dir / "aol30";
    // The store's file as a copy from another disk might spell it; the settings hold lower case.
    std::filesystem::path storePath = aolDir / "Organize" / "ScreenName";
    RecordingHost host;
    Settings settings{dir / "quillbay.ini"};
    Hub hub{host, settings};
    Form1& form = hub.form1;
    PfcStore pfc{hub};
    pfc::test::StandardStore store = pfc::test::standardStore();

    AolFixture() {
        std::filesystem::create_directories(storePath.parent_path());
        writeStore(store.builder.build());
        hub.state.AolDir = aolDir.string() + "/";
        hub.state.AolUser = "screenname";
        EXPECT_TRUE(settings.writeSetting("Files", "AOL", hub.state.AolDir));
        EXPECT_TRUE(settings.writeSetting("Files", "User Name", hub.state.AolUser));
    }
    void writeStore(const std::string& bytes) const { writeFile(storePath, bytes); }
    std::string storeBytes() const { return readFile(storePath); }
    std::uint32_t key(samples::PfcRef ref) const { return store.builder.keyOf(ref); }
};

}  // namespace qb::test
