// The command line of quillbay-cli: help, version, and the refusal of what no command takes.
// None of these reads a settings file.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Command.h"
#include "support/TempDir.h"

namespace qb {
namespace {

// Runs the command line in-process and compares its exit status, standard output and standard
// error with what a user should see. The cli helper makes one run and returns all three as a
// CliRun, and linesOf cuts a captured text into lines for checks on single lines or on their
// width. Runs share no streams, so each test can compare the output of one run directly with that
// of another.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// argv starts with the first argument, without a program name. The streams are read only after
// runCli has returned, so the texts are complete.
CliRun cli(const std::vector<std::string>& argv) {
    std::ostringstream out, err;
    const int status = cli::runCli(argv, out, err);
    return {status, out.str(), err.str()};
}

// Splits at each \n. A closing newline adds no empty last line, and an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CommandLine, WrongCommandLinesNameTheMistakeAndShowTheUsage) {
    struct Case {
        std::vector<std::string> argv;
        std::string firstLine;
        std::string usage;  // the command's usage line; empty: the pointer to --help
    };
    // Cases that get as far as a known command expect its usage line, even when a global option
    // before it is at fault. In the memo case, -- ends the options, so -5 is taken as KEY and x is
    // the argument too many.
    const Case cases[] = {
        {{"messages", "3", "--subfolder"},
         "unknown option '--subfolder' for messages (did you mean --subfolders?)",
         "messages [--subfolders] [--format FORMAT] [--json] [FOLDER]"},
        {{"demo", "--force"}, "unknown option '--force' for demo", "demo [DIR]"},
        {{"transfer", "--send-only", "--send-only"},
         "--send-only is given twice",
         "transfer [--keys K,K,...] [--send-only] [--receive-only] [--quiet] [--format FORMAT] [--json]"},
        {{"--settings", "a.ini", "folders", "--settings=b.ini"},
         "--settings is given twice",
         "folders [--format FORMAT] [--json]"},
        {{"--raw", "users", "--raw"}, "--raw is given twice", "users [--format FORMAT] [--json]"},
        {{"show", "--mark=yes", "1"},
         "--mark takes no value",
         "show [--mark] [--format FORMAT] [--json] KEY"},
        {{"transfer", "--keys"},
         "--keys needs K,K,...",
         "transfer [--keys K,K,...] [--send-only] [--receive-only] [--quiet] [--format FORMAT] [--json]"},
        {{"show"}, "show needs KEY", "show [--mark] [--format FORMAT] [--json] KEY"},
        {{"folders", "x"},
         "unexpected argument 'x' (folders takes no arguments)",
         "folders [--format FORMAT] [--json]"},
        {{"messages", "1", "2"},
         "unexpected argument '2' (messages takes [FOLDER])",
         "messages [--subfolders] [--format FORMAT] [--json] [FOLDER]"},
        {{"memo", "--", "-5", "x"},
         "unexpected argument 'x' (memo takes KEY)",
         "memo [--format FORMAT] [--json] KEY"},
        {{"help", "nothing"}, "no command is named 'nothing'", "help [COMMAND]"},
        {{"folder"}, "unknown command 'folder' (did you mean folders?)", ""},
        {{"--frobnicate", "folders [--format FORMAT] [--json]"}, "unknown option '--frobnicate'", ""},
        {{"--settings"}, "--settings needs a file name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const CliRun r = cli(c.argv);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        const auto lines = linesOf(r.err);
        // Guards the two indexed reads below. A failure here leaves the whole test, so later cases
        // do not run.
        ASSERT_GE(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0], "quillbay-cli: " + c.firstLine);
        EXPECT_EQ(lines[1], c.usage.empty() ? "(see quillbay-cli --help)" : "Usage: quillbay-cli " + c.usage);
    }
    // Without a command there is nothing to run: the help, on standard error.
    const CliRun none = cli({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, cli({"help"}).out);
}

TEST(CommandLine, EveryWayToAskForHelpAnswersWithinEightyColumns) {
    const CliRun global = cli({"--help"});
    EXPECT_EQ(global.status, 0);
    EXPECT_EQ(global.err, "");
    EXPECT_EQ(cli({"help"}).out, global.out);
    std::vector<std::string> texts{global.out};
    // Walks the program's own command table, so a command added there is checked without a change
    // here.
    for (const cli::Command& command : cli::commands()) {
        SCOPED_TRACE(command.name);
        // The newline, indent and closing blank make this match a whole name at the start of an
        // entry: a listed folders would not pass for folder.
        EXPECT_NE(global.out.find("\n  " + command.name + " "), std::string::npos) << "listed";
        const CliRun asked = cli({"help", command.name});
        EXPECT_EQ(asked.status, 0);
        // Searching backwards from position 0 can match only there, so this asks whether the text
        // starts with the usage line.
        EXPECT_EQ(asked.out.rfind("Usage: quillbay-cli " + command.name, 0), 0u) << asked.out;
        for (const cli::OptionSpec& option : command.options)
            EXPECT_NE(asked.out.find("\n  " + option.name), std::string::npos) << option.name;
        EXPECT_EQ(cli({command.name, "--help"}).out, asked.out);
        // --help wins over the mistakes around it.
        EXPECT_EQ(cli({"--settings", "/nowhere.ini", command.name, "--wrong", "--help", "a", "b", "c"}).out,
                  asked.out);
        texts.push_back(asked.out);
    }
    // size() counts bytes, which equals columns only while the help texts stay ASCII.
    for (const std::string& text : texts)
        for (const std::string& line : linesOf(text)) EXPECT_LE(line.size(), 80u) << line;
}

// The version the project's build file declares.
TEST(CommandLine, VersionIsTheProjectsOwn) {
    std::smatch declared;
    const std::string cmake = test::readFile(std::filesystem::path(QB_SOURCE_DIR) / "CMakeLists.txt");
    // The match keeps iterators into cmake, so that string must stay alive and unchanged until
    // declared[1] is read below.
    ASSERT_TRUE(std::regex_search(cmake, declared, std::regex("project\\(Quillbay VERSION ([0-9.]+)")));
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "quillbay-cli " + declared[1].str() + "\n");
    // After a command, --version still answers in that command's place.
    EXPECT_EQ(cli({"folders", "--version"}).out, r.out);
}

}  // namespace
}  // namespace qb
