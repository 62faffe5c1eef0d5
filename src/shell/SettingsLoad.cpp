/*
 * Moves settings between the file, the settings state and the windows. Loading fills the state and
 * the main window's check boxes from the file; saving gathers the Setup dialog's fields and two
 * main window indexes into one write. Saving does not touch the state, so confirmSetup calls
 * loadSettings after a successful save to put the new choices into effect.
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

// Throws instead of returning a default, so that one bad number ends the whole sequence of reads
// in loadSettings.
std::int16_t optionNumber(const Settings& settings, const SettingKey& key) {
    const auto value = parseInt16(settings.readSetting(key));
    if (!value) throw NumberOutOfRange{};
    return *value;
}

}  // namespace

bool isWindowsStyleDirectory(std::string_view directory) {
    // The colon alone is enough: "d:mail" counts as Windows-style without any backslash.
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
    // Normalising works on the text only, so the directory need not exist. With the settings file
    // in /srv/qb, a stored "../aol" becomes "/srv/aol" and then "/srv/aol/". The text cannot be
    // empty here, which back() relies on.
    std::string text = directory.lexically_normal().string();
    if (text.back() != '/') text += '/';
    return text;
}

bool loadUnreadSet(const Settings& settings) {
    return parseNumber(settings.readSetting(setting::kLoadUnread)) != 0;
}

void loadSettings(Hub& hub) {
    const Settings& settings = hub.settings;
    SettingsState& state = hub.state;
    Form1& main = hub.form1;
    state.PilotDir = loadedDirectory(settings, settings.readSetting(setting::kPilotDir));
    state.AolDir = loadedDirectory(settings, settings.readSetting(setting::kAolDir));
    state.AolUser = settings.readSetting(setting::kAolUser);
    state.AutoTime = settings.readSetting(setting::kAutoTime);
    try {
        state.MarkOption = optionNumber(settings, setting::kMark);
        state.PilotUserIndex = optionNumber(settings, setting::kPilotUser);
        // Through the check boxes, so that their exclusion runs as for a click.
        main.Check3d2.setValue(optionNumber(settings, setting::kSendOnly));
        // Has to follow Send Only: when both are stored as 1, the box set last is the one that
        // stays.
        main.Check3d3.setValue(optionNumber(settings, setting::kReceiveOnly));
        state.DeleteSentOption = optionNumber(settings, setting::kDeleteSent);
        state.PurgeInboxOption = optionNumber(settings, setting::kPurgeInbox);
        state.MoveSentOption = optionNumber(settings, setting::kMoveSent);
    } catch (const NumberOutOfRange&) {
        // If Purge Inbox holds 70000, the values up to Delete Sent are already in place, while
        // Move Sent, the signature, the SentMail list and the schedule label are left as they
        // were.
        return;
    }
    state.SignatureText = decodeSignature(settings.readSetting(setting::kSignature));
    const bool moveSent = state.MoveSentOption != 0;
    main.Combo4.setEnabled(moveSent);
    main.Label5.setEnabled(moveSent);
    showScheduleLabel(hub);
}

void saveSetupSettings(Hub& hub) {
    Settings& settings = hub.settings;
    const Form5& setup = hub.form5;
    const Form1& main = hub.form1;
    // The keys go in one replacement of the file, so that a failure leaves it as it was rather
    // than half saved. A failure is counted by Settings (failedWrites, lastWriteFailure), for the
    // caller to tell.
    std::vector<Settings::Entry> entries;
    // Only collects the entry; nothing reaches the file before writeSettings at the end.
    const auto store = [&](const SettingKey& key, const std::string& value) {
        entries.push_back({key, value});
    };
    const auto flag = [&](const SettingKey& key, const CheckBox& box) {
        store(key, encodeNumber(box.value()));
    };
    // Directories are stored as the dialog shows them; a relative one is completed by
    // loadedDirectory at the next load.
    store(setting::kPilotDir, setup.Text1.text());
    store(setting::kAolDir, setup.Text2.text());
    store(setting::kAolUser, setup.Combo1.text());
    store(setting::kAutoTime, setup.Text3.text());
    flag(setting::kMark, setup.Check3d1);
    store(setting::kPilotUser, encodePlainInteger(main.Combo2.listIndex()));
    // Box numbers differ between the two windows: Send Only is Check3d7 here but Check3d2 on the
    // main window, where Check3d2 of this dialog is Delete Sent.
    flag(setting::kSendOnly, setup.Check3d7);
    flag(setting::kReceiveOnly, setup.Check3d5);
    flag(setting::kPurgeInbox, setup.Check3d3);
    flag(setting::kDeleteSent, setup.Check3d2);
    flag(setting::kMoveSent, setup.Check3d4);
    flag(setting::kLoadUnread, setup.Check3d6);
    store(setting::kLastFolder, encodeNumber(main.Outline1.listIndex()));
    store(setting::kSignature, encodeSignature(setup.Text4.text()));
    (void)settings.writeSettings(entries);
}

}  // namespace qb
