#include "samples/LargeInstallation.h"

#include "samples/SampleFile.h"
#include "samples/UsersDatBuilder.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingEncodings.h"

namespace qb::samples {

unsigned largeSizeDivisor(LargeSize size) {
    switch (size) {
        case LargeSize::Full: return 1;
        case LargeSize::Tenth: return 10;
        case LargeSize::Hundredth: return 100;
    }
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
    const fs::path root = fs::absolute(dir);
    const fs::path aolDir = root / "aol" / "";
    const fs::path pilotDir = root / "pilot" / "";
    LargeInstallation paths{root / "quillbay.ini", aolDir / "organize" / kLargeScreenName,
                            pilotDir / kLargePilotDirectory / "memopad" / "memopad.dat"};
    fs::create_directories(paths.mailStore.parent_path());
    fs::create_directories(paths.memoFile.parent_path());
    writeSampleFile(paths.mailStore, buildLargeStore(largeStorePlan(size)));
    writeSampleFile(paths.memoFile, buildLargeMemoPad(size, kLargePilotDirectory));
    UsersDatBuilder()
        .addUser(std::string(kLargePilotUser), std::string(kLargePilotDirectory), 0)
        .write(pilotDir / "users.dat");

    IniFile ini = IniFile::parse("");
    ini.set("Files", "Pilot", pilotDir.string());
    ini.set("Files", "AOL", aolDir.string());
    ini.set("Files", "User Name", kLargeScreenName);
    ini.set("Options", "Mark", encodeNumber(1));
    ini.set("Options", "User", encodePlainInteger(0));
    ini.set("Options", "Move Sent", encodeNumber(1));
    ini.set("PFC", "Last Folder", encodeNumber(0));  // the batch folder comes first
    ini.set(kLargePilotUser, "inbox", encodeNumber(kLargeInBoxCategory));
    ini.set(kLargePilotUser, "outbox", encodeNumber(kLargeOutBoxCategory));
    ini.set(kLargePilotUser, "sentmail", encodeNumber(kLargeSentMailCategory));
    writeSampleFile(paths.settingsFile, ini.serialize());
    return paths;
}

}  // namespace qb::samples
