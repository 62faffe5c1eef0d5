/*
 * Takes the command line apart, finds the named command among those registered at program start,
 * runs it and turns its result or exception into an exit status. Parsing fills two objects side by
 * side: a CommandLine with the command, the global switches and the first mistake, and the
 * Invocation that the command later reads its options and operands from. Parsing itself never
 * stops at a mistake; runCli judges the outcome afterwards, help first, then version, then
 * mistakes. The Invocation's printing methods take code page 1252 or UTF-8 text and choose the
 * output form by --raw.
 */
#include "app/cli/Command.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/cli/InstallationCheck.h"
#include "app/cli/Json.h"
#include "platform/Charset.h"
#include "platform/Cp1252.h"
#include "platform/FileError.h"
#include "platform/Host.h"
#include "shell/settings/Settings.h"

namespace qb::cli {

namespace {

// A static inside the function is built at its first use. The CommandRegistration objects of other
// source files are set up before main in no fixed order, and whichever comes first finds the list
// ready.
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

// Levenshtein distance kept in a single row: after round i, row[j] is the cost of turning the
// first i characters of a into the first j of b. Two swapped letters cost 2, so "shwo" is 2 away
// from "show".
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean --subfolders?)" for a name one or two typing slips from a known one.
std::string suggestion(std::string_view given, const std::vector<std::string_view>& known) {
    // The first name within two edits wins, not the nearest one, so the order of the known names
    // matters.
    for (const std::string_view name : known)
        if (editDistance(given, name) <= 2) return " (did you mean " + std::string(name) + "?)";
    return "";
}

// A lone "-" and an empty argument count as operands, not options.
bool isOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// The command line taken apart: the global options, the command, and the command's own
// options and operands checked against what it declares. The first mistake is kept, so
// that --help anywhere still shows the help.
struct CommandLine {
    // Points into the registry's vector, so it holds only while no further command is registered.
    const Command* command = nullptr;
    std::optional<std::filesystem::path> settingsPath;
    bool help = false;
    bool version = false;
    std::optional<std::string> mistake;

    void fail(std::string message) {
        if (!mistake) mistake = std::move(message);
    }
};

// One option as given: "--keys=1,2" is the name --keys with the value after "=".
struct GivenOption {
    const std::string& arg;
    std::string name;
    std::optional<std::string> inlineValue;

    // The split is at the first "=": "--settings=a=b" gives the value "a=b", and "--settings="
    // gives an empty value, which still counts as given.
    explicit GivenOption(const std::string& given) : arg(given), name(given.substr(0, given.find('='))) {
        if (const std::size_t eq = given.find('='); eq != std::string::npos)
            inlineValue = given.substr(eq + 1);
    }

    // The value after the option: "--keys=1,2" or "--keys 1,2" (the next argument, taken).
    std::optional<std::string> value(CommandLine& line, const std::vector<std::string>& argv, std::size_t& i,
                                     std::string_view valueName) const {
        if (inlineValue) return inlineValue;
        // Moves the caller's index, so the loop over the arguments skips the value. The next
        // argument is taken whatever it looks like, even with a leading "-".
        if (i + 1 < argv.size()) return argv[++i];
        line.fail(name + " needs " + std::string(valueName));
        return std::nullopt;
    }
};

// --help, --version, --raw and --settings, which every command takes; false for another option.
bool takeGlobalOption(CommandLine& line, Invocation& inv, const GivenOption& option,
                      const std::vector<std::string>& argv, std::size_t& i) {
    const std::string& name = option.name;
    if (name == "--help" || name == "-h") {
        line.help = true;
    } else if (name == "--version") {
        line.version = true;
    } else if (name == "--raw") {
        if (inv.raw) line.fail("--raw is given twice");
        inv.raw = true;
    } else if (name == "--settings") {
        // The value is taken even when the option is a repeat; left in place, the file name would
        // be read as a command or an operand.
        const auto file = option.value(line, argv, i, "a file name");
        if (line.settingsPath) line.fail("--settings is given twice");
        if (file) line.settingsPath = *file;
    } else {
        // Nothing has been changed at this point, so the caller can still offer the option to the
        // command.
        return false;
    }
    return true;
}

// An option of the command's own, as its list declares it.
void takeCommandOption(CommandLine& line, Invocation& inv, const GivenOption& option,
                       const std::vector<std::string>& argv, std::size_t& i) {
    // The caller must have found a command already; takeOption sees to that.
    const Command& command = *line.command;
    const std::string& name = option.name;
    const auto spec = std::find_if(command.options.begin(), command.options.end(),
                                   [&](const OptionSpec& o) { return o.name == name; });
    if (spec == command.options.end()) {
        std::vector<std::string_view> known{"--settings", "--raw", "--help"};
        for (const OptionSpec& o : command.options) known.push_back(o.name);
        line.fail("unknown option '" + option.arg + "' for " + command.name + suggestion(name, known));
        return;
    }
    if (inv.has(name) && !spec->repeatable) line.fail(name + " is given twice");
    // The look-up creates the entry, and that records a flag: its list stays empty, for which
    // value() returns nothing. The test for a repeat therefore has to come before it.
    std::vector<std::string>& values = inv.options[name];
    if (spec->value.empty()) {
        if (option.inlineValue) line.fail(name + " takes no value");
    } else if (auto value = option.value(line, argv, i, spec->value)) {
        values.push_back(std::move(*value));
    }
}

// A command's own options are known only once its name has been read, so "--json users" is a
// mistake where "users --json" is not.
void takeOption(CommandLine& line, Invocation& inv, const std::vector<std::string>& argv, std::size_t& i) {
    const GivenOption option(argv[i]);
    if (takeGlobalOption(line, inv, option, argv, i)) return;
    if (line.command)
        takeCommandOption(line, inv, option, argv, i);
    else
        line.fail("unknown option '" + option.arg + "'" +
                  suggestion(option.name, {"--settings", "--raw", "--help", "--version"}));
}

// The arguments in order: options (up to "--"), the command's name, then its operands.
CommandLine readCommandLine(const std::vector<std::string>& argv, Invocation& inv) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        // Only the first "--" is a marker. What follows it is never an option, but it can still
        // name the command if none was found yet.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(arg)) {
            takeOption(line, inv, argv, i);
        } else if (!line.command && !line.mistake) {
            // After a mistake no command is looked up any more. In "shwo users" the word "users"
            // would otherwise become the command, and the error would show the wrong usage line.
            line.command = findCommand(arg);
            if (!line.command) {
                std::vector<std::string_view> names;
                for (const Command& c : commands()) names.push_back(c.name);
                line.fail("unknown command '" + arg + "'" + suggestion(arg, names));
            }
        } else {
            inv.operands.push_back(arg);
        }
    }
    return line;
}

// The operands against the command's list: "INDEX" is needed, "[DIR]" may be left out.
void checkOperands(CommandLine& line, const Invocation& inv) {
    const Command& command = *line.command;
    const auto needed = static_cast<std::size_t>(std::count_if(
        command.operands.begin(), command.operands.end(), [](const std::string& o) { return o[0] != '['; }));
    if (inv.operands.size() < needed) {
        // Names the first operand that is missing, which relies on the needed operands being
        // declared before the optional ones. For "show" without arguments, needed is 1 and none is
        // given, so the text is "show needs KEY".
        line.fail(command.name + " needs " + command.operands[inv.operands.size()]);
    } else if (inv.operands.size() > command.operands.size()) {
        std::string takes = "no arguments";
        if (!command.operands.empty()) {
            takes.clear();
            for (const std::string& o : command.operands) takes += (takes.empty() ? "" : " ") + o;
        }
        // For "show 12 13" the one declared operand makes index 1 the first surplus one:
        // "unexpected argument '13' (show takes KEY)".
        line.fail("unexpected argument '" + inv.operands[command.operands.size()] + "' (" + command.name +
                  " takes " + takes + ")");
    }
}

// The command is null when none was recognised; the hint then leads to the general help.
void printUsageError(std::ostream& err, const std::string& message, const Command* command) {
    err << "quillbay-cli: " << message << "\n";
    if (command)
        err << "Usage: quillbay-cli " << command->usage() << "\n(see quillbay-cli help " << command->name
            << ")\n";
    else
        err << "(see quillbay-cli --help)\n";
}

}  // namespace

// The last value wins when an option was repeated. An option not given and a flag without a value
// both yield nothing.
std::optional<std::string> Invocation::value(std::string_view option) const {
    const auto it = options.find(option);
    if (it == options.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> Invocation::values(std::string_view option) const {
    const auto it = options.find(option);
    return it == options.end() ? std::vector<std::string>{} : it->second;
}

void Invocation::print(std::string_view cp1252Text) const {
    if (raw)
        *out << cp1252Text;
    else
        *out << cp1252ToUtf8(cp1252Text);
}

void Invocation::printLine(std::string_view cp1252Text) const {
    print(cp1252Text);
    *out << '\n';
}

std::vector<OptionSpec> withFormatOptions(std::vector<OptionSpec> own) {
    own.push_back(
        {.name = "--format", .value = "FORMAT", .help = "text (the default) or json: every value in full"});
    own.push_back({.name = "--json", .help = "the same as --format json"});
    return own;
}

// Wrong combinations throw UsageError, which runCommand turns into the usage text and status.
// Commands should therefore ask this before they change anything.
bool Invocation::json() const {
    const std::optional<std::string> format = value("--format");
    if (format && *format != "json" && *format != "text")
        throw UsageError{"--format takes text or json, not '" + *format + "'"};
    if (has("--json") && format == "text") throw UsageError{"--json and --format text exclude each other"};
    const bool wanted = has("--json") || format == "json";
    if (wanted && raw)
        throw UsageError{"--raw prints code page 1252, which JSON cannot carry; JSON is UTF-8"};
    return wanted;
}

// With --raw the bytes go out untouched, line ends included. Otherwise line ends become LF and a
// missing last one is added, except that an empty text prints nothing.
void Invocation::printText(std::string_view cp1252Text) const {
    if (raw) {
        *out << cp1252Text;
        return;
    }
    std::string text = withLfLineEnds(cp1252Text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    *out << cp1252ToUtf8(text);
}

void Invocation::printUtf8Text(std::string_view utf8Text) const {
    // Characters that code page 1252 lacks are replaced by near ones here, so --raw can lose
    // something of a UTF-8 text.
    if (raw) {
        *out << toCp1252Nearest(utf8Text).bytes;
        return;
    }
    std::string text = withLfLineEnds(utf8Text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    *out << text;
}

// Does not look at raw, since json() refuses --raw together with JSON.
void Invocation::printJson(const Json& value) const { *out << value.printed(); }

void Invocation::error(std::string_view cp1252Text) const {
    *err << "quillbay-cli: " << (raw ? std::string(cp1252Text) : cp1252ToUtf8(cp1252Text)) << '\n';
}

// Unlike error(), this writes the text as it stands, with or without --raw, so it must not be
// handed code page 1252 text.
void Invocation::report(std::string_view text) const { *err << "quillbay-cli: " << text << '\n'; }

void Invocation::requireSettingsFile() const {
    // With the error code, a path that cannot be examined is reported as a missing file instead of
    // throwing a filesystem_error.
    std::error_code ec;
    if (!std::filesystem::exists(settingsPath, ec))
        throw Failure("no settings file at " + settingsPath.string() +
                      "; create it with quillbay-cli config set (see quillbay-cli help config), name another "
                      "with --settings FILE, or lay out a sample with quillbay-cli demo");
    // A file that cannot be read would read as all defaults: every setting "not set".
    openForReading(settingsPath, "the settings file", {}, kSettingsFileLimit);
}

// Only a Failure becomes a printed message and false; any other exception goes on to the caller.
bool Invocation::settingsFileFound() const {
    try {
        requireSettingsFile();
        return true;
    } catch (const Failure& e) {
        report(e.what());
        return false;
    }
}

const std::vector<Command>& commands() { return registry(); }

const Command* findCommand(std::string_view name) {
    for (const auto& c : registry())
        if (c.name == name) return &c;
    return nullptr;
}

// Registration order across source files is unspecified, so nothing may rely on the order of
// commands().
CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

std::string_view programVersion() { return QB_VERSION; }

namespace {

// The command run, and the status it ends with: what it throws is reported as the CLI reports
// each kind of failure.
int runCommand(const Command& command, Invocation& inv) {
    std::ostream& out = *inv.out;
    std::ostream& err = *inv.err;
    try {
        const int status = command.run(inv);
        // What was printed must have reached its file: an export to a full disk through
        // standard output is no export.
        out.flush();
        // Buffered output may fail only at the flush, so the test comes after it. A failed stream
        // overrides the status the command returned.
        if (!out) {
            inv.report("cannot write the standard output (a full disk, or a pipe closed early)");
            return kExitFailure;
        }
        return status;
    } catch (const UsageError& e) {
        printUsageError(err, e.message, &command);
        return kExitUsage;
    } catch (const ProgramEnd& e) {
        // Ends silently with the status it carries; whoever throws it has to have told the reason.
        return e.status;
    } catch (const Failure& e) {
        inv.report(e.what());
        return kExitFailure;
    } catch (const FileError& e) {
        // File errors name the file as the file system spells it.
        inv.report(e.what());
        return kExitFailure;
    } catch (const std::filesystem::filesystem_error& e) {
        inv.report(e.what());
        return kExitFailure;
    } catch (const std::exception& e) {
        // A fault of the program itself: it still ends with its status, but says it is ours,
        // so that no test or script takes it for a failure of the files.
        inv.report(std::string("internal error: ") + e.what());
        return kExitFailure;
    }
}

}  // namespace

// Help and version are answered before any mistake is looked at, and both end with success.
int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    Invocation inv;
    inv.out = &out;
    inv.err = &err;
    CommandLine line = readCommandLine(argv, inv);
    if (line.help) {
        if (line.command)
            printCommandHelp(out, *line.command);
        else
            printHelp(out);
        return kExitOk;
    }
    if (line.version) {
        out << "quillbay-cli " << programVersion() << "\n";
        return kExitOk;
    }
    if (!line.command && !line.mistake) {
        printHelp(err);
        return kExitUsage;
    }
    // An operand error is recorded only if parsing found no mistake, because the first one is
    // kept.
    if (line.command) checkOperands(line, inv);
    if (line.mistake) {
        printUsageError(err, *line.mistake, line.command);
        return kExitUsage;
    }
    // Whether the file exists is not checked here; commands that need it call requireSettingsFile.
    // From here on the command is set, as the returns above cover every other case.
    inv.settingsPath = line.settingsPath ? *line.settingsPath : defaultSettingsPath();
    return runCommand(*line.command, inv);
}

}  // namespace qb::cli
