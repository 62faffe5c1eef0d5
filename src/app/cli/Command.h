#pragma once
// The commands of quillbay-cli. Each command lives in a file of its own (CmdFolders.cpp ...)
// and registers itself with a static CommandRegistration; main.cpp only dispatches.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a failure the program reports
inline constexpr int kExitUsage = 2;    // the command line is wrong

// Thrown by a command for a wrong command line; main prints it with the command's usage.
struct UsageError {
    std::string message;
};

// Thrown for a failure the program reports: the text (cp1252) goes to standard error after
// "quillbay-cli: " and the command exits with status 1. It names the file and the cause.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Invocation {
    std::vector<std::string> args;       // the command's own arguments, options included
    std::filesystem::path settingsPath;  // --settings, or the file the GUI finds
    bool raw = false;                    // --raw: texts as the files hold them (cp1252)
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;

    // Prints file text (cp1252) as UTF-8, or as it is with --raw.
    void print(std::string_view cp1252Text) const;
    void printLine(std::string_view cp1252Text) const;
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
    std::string usage;    // "messages INDEX [--subfolders]"
    std::string summary;  // one line for --help
    std::function<int(Invocation&)> run;
};

const std::vector<Command>& commands();
const Command* findCommand(std::string_view name);

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// Runs the CLI as main() would (argv without the program name); returns the exit status.
int runCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace qb::cli
