// quillbay-cli config: the settings by the names of this command and of the settings file, and
// a way to change them without the desktop program, checked as the Setup dialog's choices are.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/AolSession.h"
#include "app/cli/ConsoleHost.h"
#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"
#include "app/cli/PilotSession.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "shell/SettingsLoad.h"
#include "shell/TimeOfDay.h"
#include "shell/settings/SettingEncodings.h"
#include "shell/settings/SettingKeys.h"
#include "transfer/AolScreenNames.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

namespace {

namespace fs = std::filesystem;

struct ConfigSetting {
    const char* name;
    const SettingKey& stored;  // where the settings file keeps it
    bool numeric;
};

// In the order the file and the Setup dialog have them.
const ConfigSetting kSettings[] = {
    {"pilot-dir", setting::kPilotDir, false},      {"aol-dir", setting::kAolDir, false},
    {"aol-user", setting::kAolUser, false},        {"transfer-time", setting::kAutoTime, false},
    {"pilot-user", setting::kPilotUser, true},     {"last-folder", setting::kLastFolder, true},
    {"mark-read", setting::kMark, true},           {"send-only", setting::kSendOnly, true},
    {"receive-only", setting::kReceiveOnly, true}, {"purge-inbox", setting::kPurgeInbox, true},
    {"delete-sent", setting::kDeleteSent, true},   {"move-sent", setting::kMoveSent, true},
    {"load-unread", setting::kLoadUnread, true},   {"signature", setting::kSignature, false},
};

std::vector<const ConfigSetting*> allSettings() {
    std::vector<const ConfigSetting*> all;
    for (const ConfigSetting& s : kSettings) all.push_back(&s);
    return all;
}

const ConfigSetting& settingNamed(const std::string& name) {
    for (const ConfigSetting& s : kSettings)
        if (name == s.name) return s;
    std::string names;
    for (const ConfigSetting& s : kSettings) names += (names.empty() ? "" : ", ") + std::string(s.name);
    throw UsageError{"no setting is named '" + name + "'; the settings are " + names};
}

// The settings as the program loads them at start-up.
struct Loaded {
    explicit Loaded(const Invocation& inv)
        : settings(inv.settingsPath), host(*inv.err, inv.raw), hub(host, settings) {
        loadSettings(hub);
        requireSettingsRead(settings);
    }
    Settings settings;
    ConsoleHost host;
    Hub hub;

    // The value as the program uses it (cp1252 text, or a number).
    std::string value(const ConfigSetting& s) const {
        const SettingsState& state = hub.state;
        const std::string name = s.name;
        if (name == "pilot-dir") return state.PilotDir;
        if (name == "aol-dir") return state.AolDir;
        if (name == "aol-user") return state.AolUser;
        if (name == "transfer-time") return state.AutoTime;
        if (name == "signature") return state.SignatureText;
        long number = 0;
        if (name == "pilot-user") number = state.PilotUserIndex;
        if (name == "last-folder")
            number = std::lround(parseNumber(settings.readSetting(setting::kLastFolder)));
        if (name == "mark-read") number = state.MarkOption;
        if (name == "send-only") number = hub.form1.Check3d2.value();
        if (name == "receive-only") number = hub.form1.Check3d3.value();
        if (name == "purge-inbox") number = state.PurgeInboxOption;
        if (name == "delete-sent") number = state.DeleteSentOption;
        if (name == "move-sent") number = state.MoveSentOption;
        if (name == "load-unread") number = loadUnreadSet(settings) ? 1 : 0;
        return std::to_string(number);
    }
};

// Line breaks and backslashes written out, so that a value stays on its line of the table.
std::string oneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += text[i] == '\n' ? "\\n" : "\\r";
        } else if (text[i] == '\\') {
            out += "\\\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

Json settingJson(const Loaded& loaded, const ConfigSetting& s) {
    const std::string value = loaded.value(s);
    return Json::object()
        .set("name", s.name)
        .set("section", s.stored.section)
        .set("key", s.stored.key)
        .set("value", s.numeric ? Json(std::stol(value)) : textOf(withLfLineEnds(value)));
}

int showSettings(const Invocation& inv, const std::vector<const ConfigSetting*>& which, bool bare) {
    const bool json = inv.json();
    inv.requireSettingsFile();
    const Loaded loaded(inv);
    if (json) {
        Json list = Json::array();
        for (const ConfigSetting* s : which) list.push(settingJson(loaded, *s));
        inv.printJson(bare ? settingJson(loaded, *which.front()) : list);
        return kExitOk;
    }
    for (const ConfigSetting* s : which) {
        if (bare)
            inv.printText(loaded.value(*s));
        else
            inv.printLine(std::string(s->name) + "\t[" + std::string(s->stored.section) + "] " +
                          std::string(s->stored.key) + "\t" + oneLine(loaded.value(*s)));
    }
    return kExitOk;
}

// What a set writes: the setting's own key, and those its choice changes with it.
struct Change {
    const ConfigSetting* setting;
    std::string stored;  // the text written to the file
};

std::optional<int> flagValue(const std::string& text) {
    for (const char* yes : {"1", "yes", "on", "true"})
        if (text == yes) return 1;
    for (const char* no : {"0", "no", "off", "false"})
        if (text == no) return 0;
    return std::nullopt;
}

// A directory as a user types it at the shell: taken from the current directory, checked as
// the Setup dialog's file choice checks it (the directory exists and holds what it must).
std::string chosenDirectory(const std::string& typed, const DirectorySetting& which) {
    if (isWindowsStyleDirectory(typed))
        throw Failure(typed + " is a Windows directory; name the directory here that holds " + which.holds);
    const fs::path directory = resolvePath(fs::absolute(typed).lexically_normal());
    std::error_code ec;
    if (!fs::is_directory(directory, ec))
        throw Failure("the " + std::string(which.what) + " " + directory.string() +
                      (fs::exists(directory, ec) ? " is not a directory" : " does not exist"));
    if (!fs::exists(resolvePath(directory / which.heldName), ec))
        throw Failure(directory.string() + " holds no " + which.holds + ", so it is no " + which.what);
    std::string text = directory.string();
    if (text.back() != '/') text += '/';
    return text;
}

// The screen name as the AOL directory lists it (lower case), or Failure.
std::string chosenScreenName(const std::string& aolDir, const std::string& typed) {
    const std::vector<std::string> names = aolScreenNames(aolDir);
    const auto wanted = utf8ToCp1252(typed);
    for (const std::string& name : names)
        if (wanted && equalsIgnoreCaseCp1252(name, *wanted)) return name;
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + cp1252ToUtf8(name);
    throw Failure("no mail store of AOL user \"" + typed + "\" in " + aolDir +
                  "organize/ (screen names there: " + (listed.empty() ? "none" : listed) + ")");
}

std::vector<Change> changesFor(const Invocation& inv, const ConfigSetting& s, const std::string& value) {
    const std::string name = s.name;
    const auto flag = [&](const char* other) {
        const auto set = flagValue(value);
        if (!set) throw UsageError{name + " takes 1 or 0 (yes or no, on or off), not '" + value + "'"};
        std::vector<Change> changes{{&s, encodeNumber(*set)}};
        // The check boxes that exclude each other: checking one unchecks the other.
        if (other && *set) changes.push_back({&settingNamed(other), encodeNumber(0)});
        return changes;
    };
    if (name == "mark-read" || name == "purge-inbox" || name == "load-unread") return flag(nullptr);
    if (name == "send-only") return flag("receive-only");
    if (name == "receive-only") return flag("send-only");
    if (name == "delete-sent") return flag("move-sent");
    if (name == "move-sent") return flag("delete-sent");
    if (name == "pilot-dir") return {{&s, chosenDirectory(value, kPilotDirectory)}};
    if (name == "aol-dir") {
        // As in the Setup dialog, the screen names of the new directory are listed and one is
        // chosen: the stored one when it is there, else the first.
        const std::string dir = chosenDirectory(value, kAolDirectory);
        const Loaded loaded(inv);
        const std::vector<std::string> names = aolScreenNames(dir);
        std::string user = names.empty() ? std::string() : names.front();
        for (const std::string& listed : names)
            if (equalsIgnoreCaseCp1252(listed, loaded.hub.state.AolUser)) user = listed;
        return {{&s, dir}, {&settingNamed("aol-user"), user}};
    }
    if (name == "aol-user") {
        const Loaded loaded(inv);
        requireDirectory(loaded.settings, kAolDirectory, loaded.hub.state.AolDir);
        return {{&s, chosenScreenName(loaded.hub.state.AolDir, value)}};
    }
    if (name == "transfer-time") {
        if (!value.empty() && !parseTimeOfDay(value))
            throw UsageError{"'" + value + "' is no time of day such as 14:30 or 2:30 PM (\"\" for none)"};
        return {{&s, value}};
    }
    if (name == "pilot-user") {
        const auto session = PilotSession::open(inv);
        const ComboBox& users = session->hub().form1.Combo2;
        const auto wanted = utf8ToCp1252(value);
        for (std::size_t i = 0; i < users.count(); ++i)
            if (value == std::to_string(i) || (wanted && equalsIgnoreCaseCp1252(users.item(i), *wanted)))
                return {{&s, encodePlainInteger(static_cast<long>(i))}};
        throw Failure("users.dat lists no Pilot user \"" + value + "\" (see quillbay-cli users)");
    }
    if (name == "last-folder") {
        const auto session = AolSession::open(inv);
        const std::size_t folder = session->findFolder(session->readFolderTree(), value);
        return {{&s, encodeNumber(static_cast<long>(folder))}};
    }
    // The signature: each line break, however typed, is stored as "</p>".
    const auto text = utf8ToCp1252(value);
    if (!text) throw UsageError{"the signature holds a character that code page 1252 has not"};
    std::string stored = encodeSignature(*text);
    // The program reads back no more than that: a longer one would be cut unseen.
    const std::size_t limit = setting::kSignature.capacity - 1;
    if (stored.size() > limit)
        throw UsageError{"the signature is " + std::to_string(stored.size()) +
                         " characters long as the settings file stores it (each line break as the 4 "
                         "characters </p>); the program reads back " +
                         std::to_string(limit)};
    return {{&s, std::move(stored)}};
}

int setSetting(const Invocation& inv, const std::string& name, const std::string& value) {
    if (inv.json()) throw UsageError{"config set prints no JSON; config get NAME --json shows the result"};
    const ConfigSetting& setting = settingNamed(name);
    const std::vector<Change> changes = changesFor(inv, setting, value);
    Settings settings(inv.settingsPath);
    for (const Change& c : changes)
        if (!settings.writeSetting(c.setting->stored, c.stored))
            throw Failure("cannot write the settings file " + settings.file().string());
    const Loaded loaded(inv);
    for (const Change& c : changes)
        inv.printLine(std::string(c.setting->name) + "=" + oneLine(loaded.value(*c.setting)));
    return kExitOk;
}

int runConfig(Invocation& inv) {
    const std::vector<std::string>& args = inv.operands;
    const std::string action = args.empty() ? "show" : args[0];
    const auto count = [&](std::size_t n, const char* usage) {
        if (args.size() != n) throw UsageError{"config " + action + " takes " + usage};
    };
    if (action == "show") {
        count(args.empty() ? 0 : 1, "no more arguments");
        return showSettings(inv, allSettings(), false);
    }
    if (action == "get") {
        count(2, "one NAME");
        return showSettings(inv, {&settingNamed(args[1])}, true);
    }
    if (action == "set") {
        count(3, "NAME and VALUE");
        return setSetting(inv, args[1], args[2]);
    }
    throw UsageError{"config takes show, get NAME or set NAME VALUE, not '" + action + "'"};
}

const CommandRegistration registration{{
    .name = "config",
    .operands = {"[ACTION]", "[NAME]", "[VALUE]"},
    .operandsUsage = "[show | get NAME | set NAME VALUE]",
    .options = withFormatOptions(),
    .summary = "show the settings, or change one",
    .description =
        "config (or config show) lists every setting: NAME, where the settings file keeps it and "
        "VALUE as the program uses it, tab-separated. config get NAME prints one value; config set "
        "NAME VALUE stores one, creating the settings file when there is none.\n"
        "pilot-dir DIR and aol-dir DIR: a directory that holds users.dat, or organize/ (a new AOL "
        "directory keeps the AOL user when it holds that user's mail store, else takes its first). "
        "aol-user NAME: a screen name of the AOL directory. pilot-user NAME: a Pilot user of "
        "users.dat, by name or number. transfer-time TIME: the daily transfer, 14:30 or 2:30 PM, \"\" "
        "for none. last-folder FOLDER: the folder whose unread mail a transfer without --keys "
        "takes. mark-read, send-only, receive-only, purge-inbox, delete-sent, move-sent, "
        "load-unread: 1 or 0 (send-only and receive-only exclude each other, as delete-sent and "
        "move-sent do). signature TEXT: the lines added to outgoing mail.\n"
        "A VALUE that starts with - comes after --: config set -- signature \"-- Jo\".",
    .run = runConfig,
}};

int runSettings(Invocation& inv) { return showSettings(inv, allSettings(), false); }

// The name the list had before config could change it.
const CommandRegistration settingsRegistration{{
    .name = "settings",
    .options = withFormatOptions(),
    .summary = "the same as config show",
    .run = runSettings,
}};

}  // namespace

}  // namespace qb::cli
