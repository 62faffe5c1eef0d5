/*
 * Carries the settings between the file, the shared SettingsState and the two windows. Loading
 * reads the keys in a fixed order through one Reader, which remembers a read failure while the
 * values keep flowing into the state and the main window. Saving goes the other way, straight from
 * the controls to the file, and leaves SettingsState alone. The new choices therefore take effect
 * only when loadSettings runs again, as confirmSetup or a restarted start-up does.
 */
#include "shell/SettingsLoad.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Scheduler.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// A stored number that does not fit the 16-bit value it goes into.
struct NumberOutOfRange {};

// The values of one load, and why the last read of them that failed did.
struct Reader {
    const Settings& settings;
    std::string failure;

    std::string text(const SettingKey& key) {
        SettingRead read = settings.read(key);
        // A later read that succeeds does not clear the failure, so one check at the end of the
        // load is enough.
        if (read.failed()) failure = std::move(read.failure);
        return std::move(read.value);
    }
};

// Throwing lets one handler in loadSettings end the load at the first bad number: a stored 40000
// is above 32767 and stops it.
std::int16_t optionNumber(Reader& reader, const SettingKey& key) {
    const auto value = parseInt16(reader.text(key));
    if (!value) throw NumberOutOfRange{};
    return *value;
}

}  // namespace

bool isWindowsStyleDirectory(std::string_view directory) {
    // The size test comes first so that directory[1] exists. This branch catches C:/AOL30, which
    // has no backslash.
    const bool driveLetter =
        directory.size() >= 2 && directory[1] == ':' &&
        ((directory[0] >= 'A' && directory[0] <= 'Z') || (directory[0] >= 'a' && directory[0] <= 'z'));
    return driveLetter || directory.find('\\') != std::string_view::npos;
}

std::string loadedDirectory(const Settings& settings, std::string_view stored) {
    if (stored.empty() || isWindowsStyleDirectory(stored)) return std::string(stored);
    std::filesystem::path directory(stored);
    // A file copied with its installation keeps naming the directories beside it.
    if (directory.is_relative())
        directory = std::filesystem::absolute(settings.file()).parent_path() / directory;
    // Dots are resolved in the text alone, without touching the disk: with the settings file in
    // /data, "./aol" becomes /data/./aol, then /data/aol, and below /data/aol/.
    std::string text = directory.lexically_normal().string();
    if (text.back() != '/') text += '/';
    return text;
}

// Asks the settings on each call, since the load puts this option nowhere in SettingsState.
bool loadUnreadSet(const Settings& settings) {
    return parseNumber(settings.readSetting(setting::kLoadUnread)) != 0;
}

std::string loadSettings(Hub& hub) {
    const Settings& settings = hub.settings;
    Reader reader{settings, {}};
    SettingsState& state = hub.state;
    Form1& main = hub.form1;
    state.PilotDir = loadedDirectory(settings, reader.text(setting::kPilotDir));
    state.AolDir = loadedDirectory(settings, reader.text(setting::kAolDir));
    state.AolUser = reader.text(setting::kAolUser);
    state.AutoTime = reader.text(setting::kAutoTime);
    try {
        state.MarkOption = optionNumber(reader, setting::kMark);
        state.PilotUserIndex = optionNumber(reader, setting::kPilotUser);
        // Through the check boxes, so that their exclusion runs as for a click.
        main.Check3d2.setValue(optionNumber(reader, setting::kSendOnly));
        // Set after Check3d2, so with both stored as 1 the exclusion leaves this one standing.
        main.Check3d3.setValue(optionNumber(reader, setting::kReceiveOnly));
        state.DeleteSentOption = optionNumber(reader, setting::kDeleteSent);
        state.PurgeInboxOption = optionNumber(reader, setting::kPurgeInbox);
        state.MoveSentOption = optionNumber(reader, setting::kMoveSent);
    } catch (const NumberOutOfRange&) {
        // The signature, the Move Sent controls and the schedule label are not reached. The result
        // is empty if the reads themselves went well, so a bad number alone does not count as an
        // unreadable file.
        return reader.failure;
    }
    state.SignatureText = decodeSignature(reader.text(setting::kSignature));
    const bool moveSent = state.MoveSentOption != 0;
    main.Combo4.setEnabled(moveSent);
    main.Label5.setEnabled(moveSent);
    showScheduleLabel(hub);
    return reader.failure;
}

SettingsWrite saveSetupSettings(Hub& hub) {
    Settings& settings = hub.settings;
    const Form5& setup = hub.form5;
    const Form1& main = hub.form1;
    // The keys go in one replacement of the file, so that a failure leaves it as it was rather
    // than half saved; the caller tells a failure.
    std::vector<Settings::Entry> entries;
    // Only collects; nothing reaches the file before writeSettings at the end.
    const auto store = [&](const SettingKey& key, const std::string& value) {
        entries.push_back({key, value});
    };
    const auto flag = [&](const SettingKey& key, const CheckBox& box) {
        store(key, encodeNumber(box.value()));
    };
    store(setting::kPilotDir, setup.Text1.text());
    store(setting::kAolDir, setup.Text2.text());
    store(setting::kAolUser, setup.Combo1.text());
    store(setting::kAutoTime, setup.Text3.text());
    flag(setting::kMark, setup.Check3d1);
    store(setting::kPilotUser, encodePlainInteger(main.Combo2.listIndex()));
    // The check box numbers differ between the windows: Send Only is Check3d7 here but Check3d2 on
    // the main window.
    flag(setting::kSendOnly, setup.Check3d7);
    flag(setting::kReceiveOnly, setup.Check3d5);
    flag(setting::kPurgeInbox, setup.Check3d3);
    flag(setting::kDeleteSent, setup.Check3d2);
    flag(setting::kMoveSent, setup.Check3d4);
    flag(setting::kLoadUnread, setup.Check3d6);
    store(setting::kLastFolder, encodeNumber(main.Outline1.listIndex()));
    // Must stay the counterpart of decodeSignature in loadSettings.
    store(setting::kSignature, encodeSignature(setup.Text4.text()));
    return settings.writeSettings(entries);
}

}  // namespace qb
