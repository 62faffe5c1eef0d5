/*
 * Names the benchmark sizes and writes an installation of one size: the mail store, the memo file,
 * the user list and the settings that point to them. The paths are worked out first, because the
 * directories, the files and the settings all derive from them. The same constants for user and
 * directory go into several of the files, which therefore agree.
 */
#include "samples/LargeInstallation.h"

#include "samples/SampleFile.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"

namespace qb::samples {

unsigned largeSizeDivisor(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return 1;
        case LargeSize::Tenth: return 10;
        case LargeSize::Hundredth: return 100;
    }
    // Reached only by a value outside the enumeration, which counts as full size.
    return 1;
}

std::string_view largeSizeName(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return "full";
        case LargeSize::Tenth: return "tenth";
        case LargeSize::Hundredth: return "hundredth";
    }
    return "full";
}

LargeInstallation writeLargeInstallation(const std::filesystem::path& dir, LargeSize size) {
    namespace fs = std::filesystem;
    // The settings store these paths, so they must hold from any working directory.
    const fs::path root = fs::absolute(dir);
    // The empty last component leaves a separator at the end: "/tmp/x" gives "/tmp/x/aol/", and
    // the setting is stored in that form.
    const fs::path aolDir = root / "aol" / "";
    const fs::path pilotDir = root / "pilot" / "";
    LargeInstallation paths{root / "quillbay.ini", aolDir / "organize" / kLargeScreenName,
                            pilotDir / kLargePilotDirectory / "memopad" / "memopad.dat"};
    fs::create_directories(paths.mailStore.parent_path());
    // Also creates the pilot directory above it, where users.dat is written.
    fs::create_directories(paths.memoFile.parent_path());
    writeSampleFile(paths.mailStore, buildLargeStore(largeStorePlan(size)));
    writeSampleFile(paths.memoFile, buildLargeMemoPad(size, kLargePilotDirectory));
    UsersDatBuilder()
        .addUser(std::string(kLargePilotUser), std::string(kLargePilotDirectory), 0)
        .write(pilotDir / "users.dat");

    IniFile ini = IniFile::parse("");
    const auto set = [&](const SettingKey& key, std::string_view value) {
        ini.set(key.section, key.key, value);
    };
    set(setting::kPilotDir, pilotDir.string());
    set(setting::kAolDir, aolDir.string());
    set(setting::kAolUser, kLargeScreenName);
    set(setting::kMark, encodeNumber(1));
    set(setting::kPilotUser, encodePlainInteger(0));
    set(setting::kMoveSent, encodeNumber(1));
    set(setting::kLastFolder, encodeNumber(0));  // the batch folder comes first
    set(setting::kInbox.of(kLargePilotUser), encodeNumber(kLargeInBoxCategory));
    set(setting::kOutbox.of(kLargePilotUser), encodeNumber(kLargeOutBoxCategory));
    set(setting::kSentMail.of(kLargePilotUser), encodeNumber(kLargeSentMailCategory));
    writeSampleFile(paths.settingsFile, ini.serialize());
    return paths;
}

}  // namespace qb::samples
