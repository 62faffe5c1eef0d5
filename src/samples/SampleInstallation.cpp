#include "samples/SampleInstallation.h"

#include "samples/SampleContent.h"
#include "samples/SampleFile.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingEncodings.h"

namespace qb::samples {

namespace {

namespace fs = std::filesystem;

// A directory setting: the native path with its trailing separator.
std::string directorySetting(const fs::path& dir) {
    std::string text = dir.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::string settingsText(const SampleInstallation& s) {
    IniFile ini = IniFile::parse("");
    ini.set("Files", "Pilot", directorySetting(s.pilotDir));
    ini.set("Files", "AOL", directorySetting(s.aolDir));
    ini.set("Files", "User Name", s.screenName);
    ini.set("Files", "Auto", "");
    ini.set("Options", "Mark", encodeNumber(1));
    ini.set("Options", "User", encodePlainInteger(0));
    ini.set("Options", "Send Only", encodeNumber(0));
    ini.set("Options", "Receive Only", encodeNumber(0));
    ini.set("Options", "Purge Inbox", encodeNumber(0));
    ini.set("Options", "Delete Sent", encodeNumber(0));
    ini.set("Options", "Move Sent", encodeNumber(1));
    ini.set("Options", "Load Unread", encodeNumber(1));
    ini.set("Options", "Signature", encodeSignature("-- \r\nBob Hale, Millbrook"));
    ini.set("PFC", "Last Folder", encodeNumber(s.lastFolder));
    for (const std::string_view user : {kSampleBobPilotUser, kSampleAnnePilotUser}) {
        ini.set(user, "inbox", encodeNumber(kSampleInBoxCategory));
        ini.set(user, "outbox", encodeNumber(kSampleOutBoxCategory));
        ini.set(user, "sentmail", encodeNumber(kSampleSentMailCategory));
    }
    return ini.serialize();
}

fs::path memoFileOf(const fs::path& pilotDir, std::string_view directory) {
    return pilotDir / directory / "memopad" / "memopad.dat";
}

}  // namespace

SampleInstallation writeSampleInstallation(const fs::path& dir) {
    SampleInstallation s;
    s.root = fs::absolute(dir).lexically_normal();
    s.aolDir = s.root / "aol" / "";
    s.pilotDir = s.root / "pilot" / "";
    s.settingsFile = s.root / "quillbay.ini";
    s.screenName = kSampleBobScreenName;
    s.pilotUser = kSampleBobPilotUser;
    s.mailStore = s.aolDir / "organize" / kSampleBobScreenName;
    s.memoFile = memoFileOf(s.pilotDir, kSampleBobPilotDirectory);
    s.lastFolder = sample::kBobUnreadFolder;
    s.unreadInLastFolder = sample::kBobUnreadCount;

    fs::create_directories(s.aolDir / "organize");
    writeSampleFile(s.mailStore, sample::bobMailStore());
    writeSampleFile(s.aolDir / "organize" / kSampleAnneScreenName, sample::anneMailStore());

    fs::create_directories(s.pilotDir);
    writeSampleFile(s.pilotDir / "users.dat", sample::usersDat());
    fs::create_directories(s.memoFile.parent_path());
    writeSampleFile(s.memoFile, sample::bobMemoPad());
    const fs::path anneMemoFile = memoFileOf(s.pilotDir, kSampleAnnePilotDirectory);
    fs::create_directories(anneMemoFile.parent_path());
    writeSampleFile(anneMemoFile, sample::anneMemoPad());

    writeSampleFile(s.settingsFile, settingsText(s));
    return s;
}

}  // namespace qb::samples
