#pragma once
// The commands of quillbay-cli. Each command lives in a file of its own (CmdFolders.cpp ...)
// and registers itself with a static CommandRegistration; main.cpp only dispatches.

#include <filesystem>
#include <functional>
#include <iosfwd>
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

struct Invocation {
    std::vector<std::string> args;      // the command's own arguments, options included
    std::filesystem::path settingsPath; // --settings, or the file the GUI finds
    bool raw = false;                   // --raw: texts as the files hold them (cp1252)
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;

    // Prints file text (cp1252) as UTF-8, or as it is with --raw.
    void print(std::string_view cp1252Text) const;
    void printLine(std::string_view cp1252Text) const;
    // Prints a message of the program's own to standard error.
    void error(std::string_view cp1252Text) const;
    // True when the settings file exists; otherwise says so on standard error. Without one the
    // desktop program would open its Setup dialog, which a command line cannot show.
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
