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
#include "pilot/MemoCategories.h"
#include "pilot/PilotSide.h"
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

// Texts are code page 1252 (a screen name, the signature), shown in UTF-8; directories are the
// file system's bytes, shown as they are, so that what config get prints config set takes.
enum class Kind { Text, Number, Directory };

struct ConfigSetting {
    const char* name;
    const SettingKey& stored;  // where the settings file keeps it
    Kind kind;
};

// In the order the file and the Setup dialog have them.
const ConfigSetting kSettings[] = {
    {"pilot-dir", setting::kPilotDir, Kind::Directory},
    {"aol-dir", setting::kAolDir, Kind::Directory},
    {"aol-user", setting::kAolUser, Kind::Text},
    {"transfer-time", setting::kAutoTime, Kind::Text},
    {"pilot-user", setting::kPilotUser, Kind::Number},
    {"last-folder", setting::kLastFolder, Kind::Number},
    {"mark-read", setting::kMark, Kind::Number},
    {"send-only", setting::kSendOnly, Kind::Number},
    {"receive-only", setting::kReceiveOnly, Kind::Number},
    {"purge-inbox", setting::kPurgeInbox, Kind::Number},
    {"delete-sent", setting::kDeleteSent, Kind::Number},
    {"move-sent", setting::kMoveSent, Kind::Number},
    {"load-unread", setting::kLoadUnread, Kind::Number},
    {"signature", setting::kSignature, Kind::Text},
};

// The pointers lead into the static table, so they stay valid after the vector is gone.
std::vector<const ConfigSetting*> allSettings() {
    std::vector<const ConfigSetting*> all;
    for (const ConfigSetting& s : kSettings) all.push_back(&s);
    return all;
}

// The category a Pilot user has chosen for each role, kept in the section named after the user.
struct CategoryRole {
    const char* name;
    const PilotUserSettingKey& stored;
};
const CategoryRole kRoles[] = {
    {"inbox", setting::kInbox}, {"outbox", setting::kOutbox}, {"sentmail", setting::kSentMail}};

const CategoryRole* roleNamed(const std::string& name) {
    for (const CategoryRole& r : kRoles)
        if (name == r.name) return &r;
    return nullptr;
}

const ConfigSetting& settingNamed(const std::string& name) {
    for (const ConfigSetting& s : kSettings)
        if (name == s.name) return s;
    std::string names;
    for (const ConfigSetting& s : kSettings) names += (names.empty() ? "" : ", ") + std::string(s.name);
    for (const CategoryRole& r : kRoles) names += ", " + std::string(r.name);
    throw UsageError{"no setting is named '" + name + "'; the settings are " + names};
}

// The settings as the program loads them at start-up.
struct Loaded {
    explicit Loaded(const Invocation& inv)
        : settings(inv.settingsPath), watch(settings), host(*inv.err, inv.raw), hub(host, settings) {
        loadSettings(hub);
        requireSettingsRead(watch);
    }
    Settings settings;
    Settings::Watch watch;
    ConsoleHost host;
    Hub hub;

    // The value as the program uses it (cp1252 text, or a number).
    std::string value(const ConfigSetting& s) const {
        // Text settings return at once; numeric ones go through number below and come out as
        // decimal text.
        const SettingsState& state = hub.state;
        const std::string name = s.name;
        if (name == "pilot-dir") return state.PilotDir;
        if (name == "aol-dir") return state.AolDir;
        if (name == "aol-user") return state.AolUser;
        if (name == "transfer-time") return state.AutoTime;
        if (name == "signature") return state.SignatureText;
        // A name that no line below handles comes out as "0".
        long number = 0;
        if (name == "pilot-user") number = state.PilotUserIndex;
        // Read from the settings themselves, not from the hub's state. The parsed number is
        // rounded to the nearest whole one, halves away from zero, so 2.5 would give 3.
        if (name == "last-folder")
            number = std::lround(parseNumber(settings.readSetting(setting::kLastFolder)));
        if (name == "mark-read") number = state.MarkOption;
        // These two choices are taken from the check boxes of the main form that loading has set.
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
        // A CR LF pair counts as one break and is written as \n, like a lone LF; the extra step
        // skips its LF. A lone CR becomes \r.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += text[i] == '\n' ? "\\n" : "\\r";
        } else if (text[i] == '\\') {
            // Doubled so that a backslash followed by n in the text cannot be mistaken for a line
            // break.
            out += "\\\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

Json valueJson(const ConfigSetting& s, const std::string& value) {
    switch (s.kind) {
        case Kind::Number: return std::stol(value);
        // UTF-8 as it stands; other bytes come out as U+FFFD.
        case Kind::Directory: return value;
        case Kind::Text: break;
    }
    return textOf(withLfLineEnds(value));
}

Json settingJson(const Loaded& loaded, const ConfigSetting& s) {
    return Json::object()
        .set("name", s.name)
        .set("section", s.stored.section)
        .set("key", s.stored.key)
        .set("value", valueJson(s, loaded.value(s)));
}

// "NAME<tab>VALUE" lines and the like, the value on its line: a directory's bytes as they are,
// a text in UTF-8 (as the file holds it with --raw).
void printWithValue(const Invocation& inv, const std::string& lead, const ConfigSetting& s,
                    const std::string& value) {
    if (s.kind == Kind::Directory)
        *inv.out << lead << oneLine(value) << '\n';
    else
        inv.printLine(lead + oneLine(value));
}

// The Pilot user of users.dat that a name (in any letter case) or number stands for.
std::optional<std::size_t> pilotUserIndex(const ComboBox& users, const std::string& typed) {
    const auto wanted = utf8ToCp1252(typed);
    for (std::size_t i = 0; i < users.count(); ++i)
        if (typed == std::to_string(i) || (wanted && equalsIgnoreCaseCp1252(users.item(i), *wanted)))
            return i;
    return std::nullopt;
}

// The Pilot user that --pilot-user names, else the current one, made current: its categories
// fill the category lists. Returns its name, which is its section in the settings file.
std::string selectPilotUserOf(PilotSession& session, const Invocation& inv) {
    ComboBox& users = session.hub().form1.Combo2;
    if (const auto wanted = inv.value("--pilot-user")) {
        const auto index = pilotUserIndex(users, *wanted);
        if (!index)
            throw Failure("users.dat lists no Pilot user \"" + *wanted + "\" (see quillbay-cli users)");
        users.setListIndex(static_cast<int>(*index));
    }
    if (users.listIndex() < 0) throw Failure("users.dat lists no Pilot user to choose");
    return users.text();
}

// The current Pilot user's memo file read for its categories: one that is there must read whole,
// as the category lists would otherwise hold Unfiled alone unsaid; a user without one yet has
// Unfiled only.
void requireCategoriesRead(PilotSession& session) {
    const pilot::PilotSide& side = pilot::pilotSide(session.hub());
    const auto path = side.memoFilePath(session.hub());
    if (side.kind() == pilot::PilotKind::JPilot || !path || fileExists(*path)) session.requireMemoFile();
}

// A role's category as the program takes it for the current Pilot user.
struct CategoryChoice {
    const CategoryRole* role;
    std::string user;
    int number;
    std::optional<std::string> categoryName;  // none when the memo file has no such category
};

CategoryChoice choiceOf(const Hub& hub, const CategoryRole& role) {
    const ComboBox& categories = hub.form1.Combo1;
    std::vector<std::string> names;
    for (std::size_t k = 1; k < categories.count(); ++k) names.push_back(categories.item(k));
    CategoryChoice choice{&role, hub.form1.Combo2.text(), 0, std::nullopt};
    const auto [number, failure] = pilot::chosenCategory(hub.settings, choice.user, role.stored, names);
    if (!number) throw Failure(failure);
    choice.number = *number;
    if (*number >= 0 && static_cast<std::size_t>(*number) < categories.count())
        choice.categoryName = categories.item(static_cast<std::size_t>(*number));
    return choice;
}

Json choiceJson(const CategoryChoice& c) {
    return Json::object()
        .set("name", c.role->name)
        .set("section", textOf(c.user))
        .set("key", c.role->stored.key)
        .set("value", c.number)
        .set("categoryName", c.categoryName ? textOf(*c.categoryName) : Json());
}

// The line of config show: NAME, where the file keeps it, the number and the category's name.
std::string choiceLine(const CategoryChoice& c) {
    return std::string(c.role->name) + "\t[" + c.user + "] " + std::string(c.role->stored.key) + "\t" +
           std::to_string(c.number) + "\t" + c.categoryName.value_or("");
}

// Every Pilot user's choices; none when no Pilot Desktop directory is set. When the Pilot side
// cannot be read, problem says why, for the settings to be shown before the failure is told.
std::vector<CategoryChoice> everyUsersChoices(const Invocation& inv, const Loaded& loaded,
                                              std::string& problem) {
    if (loaded.hub.state.PilotDir.empty()) return {};
    try {
        const auto session = PilotSession::open(inv);
        ComboBox& users = session->hub().form1.Combo2;
        std::vector<CategoryChoice> choices;
        for (std::size_t i = 0; i < users.count(); ++i) {
            users.setListIndex(static_cast<int>(i));
            requireCategoriesRead(*session);
            for (const CategoryRole& r : kRoles) choices.push_back(choiceOf(session->hub(), r));
        }
        return choices;
    } catch (const Failure& e) {
        problem = e.what();
    } catch (const FileError& e) {
        problem = e.what();
    }
    return {};
}

int showSettings(const Invocation& inv, const std::vector<const ConfigSetting*>& which, bool bare) {
    const bool json = inv.json();
    inv.requireSettingsFile();
    const Loaded loaded(inv);
    std::string problem;
    const std::vector<CategoryChoice> choices =
        bare ? std::vector<CategoryChoice>{} : everyUsersChoices(inv, loaded, problem);
    if (json) {
        Json list = Json::array();
        for (const ConfigSetting* s : which) list.push(settingJson(loaded, *s));
        for (const CategoryChoice& c : choices) list.push(choiceJson(c));
        inv.printJson(bare ? settingJson(loaded, *which.front()) : list);
    } else {
        for (const ConfigSetting* s : which) {
            if (bare && s->kind == Kind::Directory)
                *inv.out << loaded.value(*s) << (inv.raw ? "" : "\n");
            else if (bare)
                inv.printText(loaded.value(*s));
            else
                printWithValue(inv,
                               std::string(s->name) + "\t[" + std::string(s->stored.section) + "] " +
                                   std::string(s->stored.key) + "\t",
                               *s, loaded.value(*s));
        }
        for (const CategoryChoice& c : choices) inv.printLine(choiceLine(c));
    }
    if (!problem.empty()) throw Failure("the Pilot users' category choices cannot be listed: " + problem);
    return kExitOk;
}

int showChoice(const Invocation& inv, const CategoryRole& role) {
    const bool json = inv.json();
    const auto session = PilotSession::open(inv);
    selectPilotUserOf(*session, inv);
    requireCategoriesRead(*session);
    const CategoryChoice choice = choiceOf(session->hub(), role);
    if (json)
        inv.printJson(choiceJson(choice));
    else
        inv.printLine(std::to_string(choice.number));
    return kExitOk;
}

// What a set writes: the setting's own key, and those its choice changes with it.
struct Change {
    // Points into kSettings, so a Change can outlive the function that made it.
    const ConfigSetting* setting;
    std::string stored;  // the text written to the file
};

// Accepts the listed words in lower case only; "Yes" or "2" gives nullopt, which the caller turns
// into a UsageError.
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
    // A J-Pilot directory serves as the Pilot side too; one it cannot work on is refused now.
    if (&which == &kPilotDirectory && pilot::isJPilotDirectory(directory)) {
        requireJPilotDirectory(directory);
    } else if (!fs::exists(resolvePath(directory / which.heldName), ec)) {
        throw Failure(directory.string() + " holds no " + which.holds + ", so it is no " + which.what +
                      (&which == &kPilotDirectory
                           ? "; nor MemoDB.pdb or MemosDB-PMem.pdb, so it is no J-Pilot directory"
                           : ""));
    }
    std::string text = directory.string();
    if (text.back() != '/') text += '/';
    return text;
}

// The screen name as the AOL directory lists it (lower case), or Failure.
std::string chosenScreenName(const std::string& aolDir, const std::string& typed) {
    // Returns the name as listed, not as typed, so the letter case of the argument never reaches
    // the settings file. A name that code page 1252 cannot express matches nothing.
    const std::vector<std::string> names = aolScreenNames(aolDir);
    const auto wanted = utf8ToCp1252(typed);
    for (const std::string& name : names)
        if (wanted && equalsIgnoreCaseCp1252(name, *wanted)) return name;
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + cp1252ToUtf8(name);
    throw Failure("no mail store of AOL user \"" + typed + "\" in " + aolDir +
                  "organize/ (screen names there: " + (listed.empty() ? "none" : listed) + ")");
}

// A check box: 1 or 0. Checking one of two boxes that exclude each other unchecks the other.
std::vector<Change> flagChanges(const ConfigSetting& s, const std::string& value, const char* excluded) {
    const auto set = flagValue(value);
    if (!set)
        throw UsageError{std::string(s.name) + " takes 1 or 0 (yes or no, on or off), not '" + value + "'"};
    std::vector<Change> changes{{&s, encodeNumber(*set)}};
    if (excluded && *set) changes.push_back({&settingNamed(excluded), encodeNumber(0)});
    return changes;
}

std::vector<Change> pilotDirChanges(const ConfigSetting& s, const std::string& value) {
    return {{&s, chosenDirectory(value, kPilotDirectory)}};
}

// As in the Setup dialog, the screen names of the new directory are listed and one is chosen:
// the stored one when it is there, else the first.
std::vector<Change> aolDirChanges(const Invocation& inv, const ConfigSetting& s, const std::string& value) {
    const std::string dir = chosenDirectory(value, kAolDirectory);
    const Loaded loaded(inv);
    const std::vector<std::string> names = aolScreenNames(dir);
    std::string user = names.empty() ? std::string() : names.front();
    for (const std::string& listed : names)
        if (equalsIgnoreCaseCp1252(listed, loaded.hub.state.AolUser)) user = listed;
    return {{&s, dir}, {&settingNamed("aol-user"), user}};
}

std::vector<Change> aolUserChanges(const Invocation& inv, const ConfigSetting& s, const std::string& value) {
    const Loaded loaded(inv);
    requireDirectory(loaded.settings, kAolDirectory, loaded.hub.state.AolDir);
    return {{&s, chosenScreenName(loaded.hub.state.AolDir, value)}};
}

std::vector<Change> transferTimeChanges(const ConfigSetting& s, const std::string& value) {
    if (!value.empty() && !parseTimeOfDay(value))
        throw UsageError{"'" + value + "' is no time of day such as 14:30 or 2:30 PM (\"\" for none)"};
    return {{&s, value}};
}

std::vector<Change> pilotUserChanges(const Invocation& inv, const ConfigSetting& s,
                                     const std::string& value) {
    const auto session = PilotSession::open(inv);
    if (const auto i = pilotUserIndex(session->hub().form1.Combo2, value))
        return {{&s, encodePlainInteger(static_cast<long>(*i))}};
    throw Failure("users.dat lists no Pilot user \"" + value + "\" (see quillbay-cli users)");
}

std::vector<Change> lastFolderChanges(const Invocation& inv, const ConfigSetting& s,
                                      const std::string& value) {
    const auto session = AolSession::open(inv);
    const std::size_t folder = session->findFolder(session->readFolderTree(), value);
    return {{&s, encodeNumber(static_cast<long>(folder))}};
}

// Each line break, however typed, is stored as "</p>".
std::vector<Change> signatureChanges(const ConfigSetting& s, const std::string& value) {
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

std::vector<Change> changesFor(const Invocation& inv, const ConfigSetting& s, const std::string& value) {
    const std::string name = s.name;
    if (name == "mark-read" || name == "purge-inbox" || name == "load-unread")
        return flagChanges(s, value, nullptr);
    if (name == "send-only") return flagChanges(s, value, "receive-only");
    if (name == "receive-only") return flagChanges(s, value, "send-only");
    if (name == "delete-sent") return flagChanges(s, value, "move-sent");
    if (name == "move-sent") return flagChanges(s, value, "delete-sent");
    if (name == "pilot-dir") return pilotDirChanges(s, value);
    if (name == "aol-dir") return aolDirChanges(inv, s, value);
    if (name == "aol-user") return aolUserChanges(inv, s, value);
    if (name == "transfer-time") return transferTimeChanges(s, value);
    if (name == "pilot-user") return pilotUserChanges(inv, s, value);
    if (name == "last-folder") return lastFolderChanges(inv, s, value);
    return signatureChanges(s, value);
}

void store(Settings& settings, const SettingKey& key, const std::string& value) {
    if (const SettingsWrite written = settings.writeSetting(key, value); !written)
        throw Failure("cannot write the settings file " + settings.file().string() + ": " +
                      written.failure());
}

// A role's category for the Pilot user, by number or by name (in any letter case) among the
// user's memo file's categories, stored as the main window's category lists store it.
int setChoice(const Invocation& inv, const CategoryRole& role, const std::string& value) {
    const auto session = PilotSession::open(inv);
    const std::string user = selectPilotUserOf(*session, inv);
    session->requireMemoFile();
    const ComboBox& categories = session->hub().form1.Combo1;
    std::optional<std::size_t> chosen;
    for (std::size_t k = 0; k < categories.count() && !chosen; ++k)
        if (value == std::to_string(k)) chosen = k;
    const auto wanted = utf8ToCp1252(value);
    for (std::size_t k = 0; k < categories.count() && !chosen && wanted; ++k)
        if (equalsIgnoreCaseCp1252(categories.item(k), *wanted)) chosen = k;
    if (!chosen) {
        std::string listed;
        for (std::size_t k = 0; k < categories.count(); ++k)
            listed += (k ? ", " : "") + std::to_string(k) + " " + cp1252ToUtf8(categories.item(k));
        throw Failure("the memo file of Pilot user " + nameInQuotes(user) + " has no category \"" + value +
                      "\" (its categories: " + listed + ")");
    }
    Settings settings(inv.settingsPath);
    store(settings, role.stored.of(user), encodeNumber(static_cast<long>(*chosen)));
    inv.printLine(std::string(role.name) + "=" + std::to_string(*chosen) + "\t" + categories.item(*chosen));
    return kExitOk;
}

int setSetting(const Invocation& inv, const std::string& name, const std::string& value) {
    if (inv.json()) throw UsageError{"config set prints no JSON; config get NAME --json shows the result"};
    if (const CategoryRole* role = roleNamed(name)) return setChoice(inv, *role, value);
    const ConfigSetting& setting = settingNamed(name);
    // A settings file that is there must read, or the change would be refused after the checks
    // without saying why.
    const Loaded readable(inv);
    const std::vector<Change> changes = changesFor(inv, setting, value);
    Settings settings(inv.settingsPath);
    for (const Change& c : changes) store(settings, c.setting->stored, c.stored);
    const Loaded loaded(inv);
    for (const Change& c : changes)
        printWithValue(inv, std::string(c.setting->name) + "=", *c.setting, loaded.value(*c.setting));
    return kExitOk;
}

int runConfig(Invocation& inv) {
    const std::vector<std::string>& args = inv.operands;
    const std::string action = args.empty() ? "show" : args[0];
    const auto count = [&](std::size_t n, const char* usage) {
        if (args.size() != n) throw UsageError{"config " + action + " takes " + usage};
    };
    const CategoryRole* role = args.size() > 1 && action != "show" ? roleNamed(args[1]) : nullptr;
    if (inv.has("--pilot-user") && !role)
        throw UsageError{"--pilot-user goes with config get or set of inbox, outbox or sentmail"};
    if (action == "show") {
        count(args.empty() ? 0 : 1, "no more arguments");
        return showSettings(inv, allSettings(), false);
    }
    if (action == "get") {
        count(2, "one NAME");
        if (role) return showChoice(inv, *role);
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
    .options = withFormatOptions({{.name = "--pilot-user",
                                   .value = "USER",
                                   .help = "with inbox, outbox or sentmail: the Pilot user whose choice it "
                                           "is, by name or number (default: the current one)"}}),
    .summary = "show the settings, or change one",
    .description =
        "config (or config show) lists every setting: NAME, where the settings file keeps it and "
        "VALUE as the program uses it, tab-separated. config get NAME prints one value; config set "
        "NAME VALUE stores one, creating the settings file when there is none. Directories are "
        "printed as the file system names them, so that what get prints set takes.\n"
        "pilot-dir DIR and aol-dir DIR: a directory that holds users.dat (or J-Pilot's MemoDB.pdb "
        "or MemosDB-PMem.pdb: config set pilot-dir ~/.jpilot), or organize/ (a new AOL "
        "directory keeps the AOL user when it holds that user's mail store, else takes its first). "
        "aol-user NAME: a screen name of the AOL directory. pilot-user NAME: a Pilot user of "
        "users.dat, by name or number. transfer-time TIME: the daily transfer, 14:30 or 2:30 PM, \"\" "
        "for none. last-folder FOLDER: the folder whose unread mail a transfer without --keys "
        "takes. mark-read, send-only, receive-only, purge-inbox, delete-sent, move-sent, "
        "load-unread: 1 or 0 (send-only and receive-only exclude each other, as delete-sent and "
        "move-sent do). signature TEXT: the lines added to outgoing mail, at most 999 characters "
        "as stored (a line break takes 4).\n"
        "inbox, outbox, sentmail CATEGORY: the memo categories that a Pilot user's mail comes into, "
        "goes out from and is moved to once sent, by name (in any letter case) or number as "
        "categories lists them, for the current Pilot user or the one --pilot-user names. config "
        "show lists them for every Pilot user, NUMBER and NAME; a user who never chose starts on "
        "the categories named InBox, OutBox and SentMail, else on Unfiled (0).\n"
        "A VALUE that starts with - comes after --: config set -- signature \"-- Jo\".",
    .run = runConfig,
}};

// Goes straight to showSettings and does not look at the operands, as there is no action to
// choose.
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
