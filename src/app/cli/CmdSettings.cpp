// quillbay-cli settings: the settings state as the program loads it at start-up.
#include <string>
#include <string_view>

#include "app/cli/Command.h"
#include "app/cli/ConsoleHost.h"
#include "shell/SettingsLoad.h"
#include "ui/forms/Hub.h"

namespace qb::cli {

namespace {

// Line breaks and backslashes written out, so that the signature stays on one line.
std::string escapeLineBreaks(std::string_view text) {
    // Doubling the backslash keeps the result unambiguous: a line feed becomes \n, whereas a
    // backslash followed by the letter n becomes \\n.
    std::string out;
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// The hub is built on the host and the settings, so both are declared before it and outlive it.
// The state is read only after loadSettings has filled it, and a missing settings file is dealt
// with before that.
int runSettings(Invocation& inv) {
    Settings settings(inv.settingsPath);
    inv.requireSettingsFile();
    ConsoleHost host(*inv.err, inv.raw);
    Hub hub(host, settings);
    loadSettings(hub);
    const SettingsState& s = hub.state;
    // Values are printed as they are and may contain an equals sign themselves, so a reader should
    // split each line at the first one.
    const auto line = [&](std::string_view name, std::string_view value) {
        inv.printLine(std::string(name) + "=" + std::string(value));
    };
    const auto number = [&](std::string_view name, long value) { line(name, std::to_string(value)); };
    line("PilotDir", s.PilotDir);
    line("AolDir", s.AolDir);
    line("AolUser", s.AolUser);
    line("AutoTime", s.AutoTime);
    number("MarkOption", s.MarkOption);
    number("PilotUserIndex", s.PilotUserIndex);
    number("DeleteSentOption", s.DeleteSentOption);
    number("PurgeInboxOption", s.PurgeInboxOption);
    number("MoveSentOption", s.MoveSentOption);
    // These two come from the main form's check boxes rather than the settings state; transfer
    // sets the same boxes for --send-only and --receive-only.
    number("SendOnly", hub.form1.Check3d2.value());
    number("ReceiveOnly", hub.form1.Check3d3.value());
    number("LoadUnread", loadUnreadSet(settings) ? 1 : 0);
    line("SignatureText", escapeLineBreaks(s.SignatureText));
    return kExitOk;
}

const CommandRegistration registration{{
    .name = "settings",
    .summary = "print the settings as the program loads them at start-up",
    .run = runSettings,
}};

}  // namespace

}  // namespace qb::cli
