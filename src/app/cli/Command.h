#pragma once
// The commands of quillbay-cli. Each command lives in a file of its own (CmdFolders.cpp ...)
// and registers itself with a static CommandRegistration, declaring its options and operands;
// runCli parses the command line against that declaration and the command reads the result.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // a failure the program reports
inline constexpr int kExitUsage = 2;      // the command line is wrong
inline constexpr int kExitTempFail = 75;  // another run holds the installation: try again later (EX_TEMPFAIL)

// Thrown by a command for a wrong command line; main prints it with the command's usage.
struct UsageError {
    std::string message;
};

// Thrown for a failure the program reports: the text (fit for the terminal) goes to standard
// error after "quillbay-cli: " and the command exits with status 1. It names the file and the
// cause.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An option a command takes.
struct OptionSpec {
    std::string name;        // "--subfolders"
    std::string value = {};  // the value's name ("FILE"); empty for a switch
    std::string help = {};   // what it does, for the command's help
    // Given again, the values are joined (a list option); otherwise a second use is refused.
    bool repeatable = false;
};

class Json;

// --format FORMAT and --json, added to the options of the commands that can answer in JSON.
std::vector<OptionSpec> withFormatOptions(std::vector<OptionSpec> own = {});

struct Invocation {
    std::vector<std::string> operands;  // the command's arguments that are no options
    // The options given, each with its values in order (none for a switch).
    std::map<std::string, std::vector<std::string>, std::less<>> options;
    std::filesystem::path settingsPath;  // --settings, or the file the GUI finds
    bool raw = false;                    // --raw: texts as the files hold them (cp1252)
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    // The option's value, when it was given.
    std::optional<std::string> value(std::string_view option) const;
    // Every value of a list option, in order.
    std::vector<std::string> values(std::string_view option) const;

    // True for --format json or --json. A wrong format, or JSON with --raw (JSON is UTF-8),
    // is a UsageError.
    bool json() const;

    // Prints file text (cp1252) as UTF-8, or as it is with --raw.
    void print(std::string_view cp1252Text) const;
    void printLine(std::string_view cp1252Text) const;
    // A text of the files as a whole (a message, a memo): its CR LF line ends as LF and a line
    // break at its end, as UTF-8; with --raw exactly the bytes the file holds.
    void printText(std::string_view cp1252Text) const;
    // The same for a text already in UTF-8 (a rendered message); with --raw in code page 1252
    // as a memo receives it.
    void printUtf8Text(std::string_view utf8Text) const;
    void printJson(const Json& value) const;
    // Prints a message of the program's own to standard error.
    void error(std::string_view cp1252Text) const;
    // The same for a text already fit for the terminal (a Failure's, a file name).
    void report(std::string_view text) const;
    // Throws Failure when the settings file is missing or cannot be read. Without one the
    // desktop program would open its Setup dialog, which a command line cannot show.
    void requireSettingsFile() const;
    // The same, reported on standard error: false when the command cannot go on.
    bool settingsFileFound() const;
};

struct Command {
    std::string name;
    // The operands in order: "INDEX" is required, "[DIR]" may be left out.
    std::vector<std::string> operands = {};
    // Shown in the usage in place of the operands' names, when the first operand decides
    // what the others are ("[show | get NAME | set NAME VALUE]").
    std::string operandsUsage = {};
    std::vector<OptionSpec> options = {};
    std::string summary = {};      // one line for the list of commands
    std::string description = {};  // what help COMMAND adds below the usage (may be empty)
    std::function<int(Invocation&)> run = {};

    // "messages [--subfolders] INDEX"
    std::string usage() const;
};

const std::vector<Command>& commands();
const Command* findCommand(std::string_view name);

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// The program's version, as the build names it.
std::string_view programVersion();

// The global help, and one command's help; every line within 80 columns.
void printHelp(std::ostream& out);
void printCommandHelp(std::ostream& out, const Command& command);

// Runs the CLI as main() would (argv without the program name); returns the exit status.
int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace qb::cli
