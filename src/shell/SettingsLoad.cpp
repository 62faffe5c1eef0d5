#include "shell/SettingsLoad.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/Scheduler.h"
#include "shell/settings/SettingEncodings.h"
#include "ui/forms/Hub.h"

namespace qb {

namespace {

// A stored number that does not fit the 16-bit value it goes into.
struct NumberOutOfRange {};

std::int16_t optionNumber(const Settings& settings, std::string_view key) {
    const auto value = parseInt16(settings.readSetting("Options", key, "0"));
    if (!value) throw NumberOutOfRange{};
    return *value;
}

// The capacity the program reads the signature with: 999 characters.
constexpr std::size_t kSignatureCapacity = 1000;

}  // namespace

bool isWindowsStyleDirectory(std::string_view directory) {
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
    std::string text = directory.lexically_normal().string();
    if (text.back() != '/') text += '/';
    return text;
}

bool loadUnreadSet(const Settings& settings) {
    return parseNumber(settings.readSetting("Options", "Load Unread", "0")) != 0;
}

void loadSettings(Hub& hub) {
    const Settings& settings = hub.settings;
    SettingsState& state = hub.state;
    Form1& main = hub.form1;
    state.PilotDir = loadedDirectory(settings, settings.readSetting("Files", "Pilot", ""));
    state.AolDir = loadedDirectory(settings, settings.readSetting("Files", "AOL", ""));
    state.AolUser = settings.readSetting("Files", "User Name", "");
    state.AutoTime = settings.readSetting("Files", "Auto", "");
    try {
        state.MarkOption = optionNumber(settings, "Mark");
        state.PilotUserIndex = optionNumber(settings, "User");
        // Through the check boxes, so that their exclusion runs as for a click.
        main.Check3d2.setValue(optionNumber(settings, "Send Only"));
        main.Check3d3.setValue(optionNumber(settings, "Receive Only"));
        state.DeleteSentOption = optionNumber(settings, "Delete Sent");
        state.PurgeInboxOption = optionNumber(settings, "Purge Inbox");
        state.MoveSentOption = optionNumber(settings, "Move Sent");
    } catch (const NumberOutOfRange&) {
        return;
    }
    state.SignatureText =
        decodeSignature(settings.readSetting("Options", "Signature", "", kSignatureCapacity));
    const bool moveSent = state.MoveSentOption != 0;
    main.Combo4.setEnabled(moveSent);
    main.Label5.setEnabled(moveSent);
    showScheduleLabel(hub);
}

void saveSetupSettings(Hub& hub) {
    Settings& settings = hub.settings;
    const Form5& setup = hub.form5;
    const Form1& main = hub.form1;
    // Every key is written even when one fails, and the dialog goes on as it always has: a
    // failure is counted by Settings (failedWrites, lastWriteFailure), not told here.
    const auto store = [&](std::string_view section, std::string_view key, const std::string& value) {
        (void)settings.writeSetting(section, key, value);
    };
    const auto flag = [&](std::string_view key, const CheckBox& box) {
        store("Options", key, encodeNumber(box.value()));
    };
    store("Files", "Pilot", setup.Text1.text());
    store("Files", "AOL", setup.Text2.text());
    store("Files", "User Name", setup.Combo1.text());
    store("Files", "Auto", setup.Text3.text());
    flag("Mark", setup.Check3d1);
    store("Options", "User", encodePlainInteger(main.Combo2.listIndex()));
    flag("Send Only", setup.Check3d7);
    flag("Receive Only", setup.Check3d5);
    flag("Purge Inbox", setup.Check3d3);
    flag("Delete Sent", setup.Check3d2);
    flag("Move Sent", setup.Check3d4);
    flag("Load Unread", setup.Check3d6);
    store("PFC", "Last Folder", encodeNumber(main.Outline1.listIndex()));
    store("Options", "Signature", encodeSignature(setup.Text4.text()));
}

}  // namespace qb
