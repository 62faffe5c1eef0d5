/*
 * Lays out a complete demo installation on disk: two mail stores, a Pilot directory with two memo
 * files, a J-Pilot directory and two settings files. The paths are worked out first and kept in
 * one SampleInstallation, which guides the writes and is then returned. Directories are created
 * before the files that go into them. Both settings texts come from one function and share every
 * option except Pilot directory, screen name, last folder and signature. A write that fails
 * throws, and the files written before it stay.
 */
#include "samples/SampleInstallation.h"

#include "samples/SampleContent.h"
#include "samples/SampleFile.h"
#include "samples/SampleJPilotDirectory.h"
#include "shell/settings/IniFile.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"

namespace qb::samples {

namespace {

namespace fs = std::filesystem;

// A directory setting: the native path with its trailing separator.
std::string directorySetting(const fs::path& dir) {
    std::string text = dir.string();
    // The empty test comes first because back() on an empty string is undefined. "/tmp/demo/aol/"
    // already ends in a slash and gets no second one.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// The settings of one of the sample's installations: its Pilot directory, screen name, the
// folder of unread mail last shown and signature; the options the same for both.
struct InstallationChoice {
    fs::path pilotDir;
    // The two views must outlive the settingsText call; here they refer to constants and literals.
    std::string_view screenName;
    int lastFolder = 0;
    std::string_view signature;
};

std::string settingsText(const SampleInstallation& s, const InstallationChoice& c) {
    IniFile ini = IniFile::parse("");
    const auto set = [&](const SettingKey& key, std::string_view value) {
        ini.set(key.section, key.key, value);
    };
    set(setting::kPilotDir, directorySetting(c.pilotDir));
    set(setting::kAolDir, directorySetting(s.aolDir));
    set(setting::kAolUser, c.screenName);
    set(setting::kAutoTime, "");
    set(setting::kMark, encodeNumber(1));
    set(setting::kPilotUser, encodePlainInteger(0));
    set(setting::kSendOnly, encodeNumber(0));
    set(setting::kReceiveOnly, encodeNumber(0));
    set(setting::kPurgeInbox, encodeNumber(0));
    set(setting::kDeleteSent, encodeNumber(0));
    set(setting::kMoveSent, encodeNumber(1));
    set(setting::kLoadUnread, encodeNumber(1));
    set(setting::kSignature, encodeSignature(c.signature));
    set(setting::kLastFolder, encodeNumber(c.lastFolder));
    // The J-Pilot user is left out even of her own settings file: her database keeps the mail
    // categories in slots 3, 4 and 5, so the numbers 1, 2 and 3 would be wrong for her.
    for (const std::string_view user : {kSampleBobPilotUser, kSampleAnnePilotUser}) {
        set(setting::kInbox.of(user), encodeNumber(kSampleInBoxCategory));
        set(setting::kOutbox.of(user), encodeNumber(kSampleOutBoxCategory));
        set(setting::kSentMail.of(user), encodeNumber(kSampleSentMailCategory));
    }
    return ini.serialize();
}

fs::path memoFileOf(const fs::path& pilotDir, std::string_view directory) {
    return pilotDir / directory / "memopad" / "memopad.dat";
}

}  // namespace

SampleInstallation writeSampleInstallation(const fs::path& dir) {
    SampleInstallation s;
    // The settings files store these paths, so a relative dir would change its meaning with the
    // reader's working directory.
    s.root = fs::absolute(dir).lexically_normal();
    // Joining an empty component adds the trailing separator.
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

    writeSampleFile(s.settingsFile, settingsText(s, {s.pilotDir, kSampleBobScreenName, s.lastFolder,
                                                     "-- \r\nBob Hale, Millbrook"}));

    // J-Pilot's user starts on the categories named InBox, OutBox and SentMail.
    s.jpilotDir = s.root / "jpilot" / "";
    s.jpilotSettingsFile = s.root / "quillbay-jpilot.ini";
    fs::create_directories(s.jpilotDir);
    writeSampleJPilotDirectory(s.jpilotDir);
    writeSampleFile(s.jpilotSettingsFile, settingsText(s, {s.jpilotDir, kSampleAnneScreenName,
                                                           kSampleAnneUnreadFolder, "-- \r\nJenny Hale"}));
    // Apart from the two J-Pilot paths, the result describes Bob's settings.
    return s;
}

}  // namespace qb::samples
