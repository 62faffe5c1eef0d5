// cmake --install: stripped programs that run, the manual pages, bash completion that knows
// every command, option and setting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli/Command.h"
#include "support/TempDir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// The status stays -1 unless the shell exited normally, a value no exit code can have; out holds
// standard output and standard error in one text.
struct ShellRun {
    int status = -1;
    std::string out;
};

// Runs the script with bash from a file, so its own quotes and line breaks need no second round of
// quoting. The output has to be read while capture still exists.
ShellRun shell(const std::string& script) {
    test::TempDir capture;
    test::writeFile(capture / "script", script);
    const std::string command =
        "bash '" + (capture / "script").string() + "' >'" + (capture / "out").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 3 arrives as
    // 768, and WEXITSTATUS makes it 3 again.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readFile(capture / "out")};
}

// Splits at white space into a set, so order and repeats do not count in a comparison, and one
// offer with a space in it becomes two words.
std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.insert(w);
    return words;
}

class Install : public ::testing::Test {
protected:
    // Installs once for the whole suite. A failed install is kept in installed_ and not reported
    // here, so every test asserts its status before it looks at the installed files.
    static void SetUpTestSuite() {
        prefix_ = new test::TempDir;
        // The programs are built into <build>/bin.
        const fs::path build = fs::path(QB_CLI_PATH).parent_path().parent_path();
        installed_ =
            shell("cmake --install '" + build.string() + "' --prefix '" + prefix_->path().string() + "'");
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, as prefix_ is null outside them.
    static fs::path prefix() { return prefix_->path(); }

    // What the completion offers for the words of a command line, the last one being completed.
    static std::set<std::string> completions(const std::string& words) {
        // Plays the part of bash: loads the completion script, sets the words and the index of the
        // last one, calls the function and prints its reply. The words are pasted in as shell
        // source, so callers do the quoting: "config get ''" makes four words with the program,
        // COMP_CWORD is 3 and the word to complete is empty.
        const ShellRun r =
            shell("source '" + (prefix() / "share/bash-completion/completions/quillbay-cli").string() +
                  "'\nCOMP_WORDS=('" + (prefix() / "bin/quillbay-cli").string() + "' " + words +
                  ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_quillbay_cli\necho \"${COMPREPLY[@]}\"\n");
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(r.status, 0) << r.out;
        return wordsOf(r.out);
    }

    static test::TempDir* prefix_;
    static ShellRun installed_;
};

test::TempDir* Install::prefix_ = nullptr;
ShellRun Install::installed_;

TEST_F(Install, ProgramsAreStrippedAndRun) {
    ASSERT_EQ(installed_.status, 0) << installed_.out;
    std::vector<std::string> programs{"quillbay-cli"};
    if (fs::exists(prefix() / "bin/quillbay")) programs.push_back("quillbay");
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const fs::path path = prefix() / "bin" / program;
        const ShellRun sections = shell("readelf -S --wide '" + path.string() + "'");
        ASSERT_EQ(sections.status, 0) << sections.out;
        // Shows that readelf did list the sections; otherwise empty output would pass the two
        // checks for absent ones.
        EXPECT_NE(sections.out.find(".text"), std::string::npos);
        EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << "not stripped";
        EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << "not stripped";
        EXPECT_TRUE(fs::exists(prefix() / "share/man/man1" / (program + ".1")));
    }
    const ShellRun version = shell("'" + (prefix() / "bin/quillbay-cli").string() + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quillbay-cli " + std::string(cli::programVersion()) + "\n");
}

// The manual page describes every command and every option there is.
TEST_F(Install, TheManualPageNamesEveryCommandAndOption) {
    ASSERT_EQ(installed_.status, 0) << installed_.out;
    const std::string page = test::readFile(prefix() / "share/man/man1/quillbay-cli.1");
    EXPECT_NE(page.find("\"Quillbay " + std::string(cli::programVersion()) + "\""), std::string::npos);
    // roff writes a dash of an option as \-.
    const std::string text = std::regex_replace(page, std::regex("\\\\-"), "-");
    for (const cli::Command& command : cli::commands()) {
        // The space after the name keeps a longer one from matching: the entry of memos does not
        // count for memo.
        EXPECT_NE(text.find(".BR " + command.name + " "), std::string::npos) << command.name;
        for (const cli::OptionSpec& option : command.options)
            EXPECT_NE(text.find(option.name), std::string::npos) << command.name << " " << option.name;
    }
}

TEST_F(Install, BashCompletesCommandsOptionsSettingsAndFolders) {
    ASSERT_EQ(installed_.status, 0) << installed_.out;
    std::set<std::string> names;
    for (const cli::Command& command : cli::commands()) names.insert(command.name);
    EXPECT_EQ(completions("''"), names);
    EXPECT_EQ(completions("me"), (std::set<std::string>{"memo", "memos", "messages"}));
    // The value x after --settings has to be passed over to find the command, whose own
    // --subfolders is then offered beside --settings.
    EXPECT_EQ(completions("--settings x messages --s"),
              (std::set<std::string>{"--subfolders", "--settings"}));
    EXPECT_EQ(completions("export --"),
              (std::set<std::string>{"--subfolders", "--output", "--settings", "--raw", "--help"}));
    EXPECT_EQ(completions("folders --format ''"), (std::set<std::string>{"text", "json"}));
    EXPECT_EQ(completions("config ''"), (std::set<std::string>{"show", "get", "set"}));
    EXPECT_EQ(completions("config set send-only ''"), (std::set<std::string>{"1", "0"}));

    test::TempDir dir;
    const ShellRun demo = shell("cd '" + dir.path().string() + "' && '" QB_CLI_PATH "' demo sample");
    ASSERT_EQ(demo.status, 0) << demo.out;
    const std::string sample = "--settings '" + (dir / "sample/quillbay.ini").string() + "' ";

    // The names config knows, as config itself lists them (the Pilot users' categories too).
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli({"--settings", (dir / "sample/quillbay.ini").string(), "config"}, out, err), 0)
        << err.str();
    std::set<std::string> settings;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) settings.insert(line.substr(0, line.find('\t')));
    // A name known to exist guards the comparison below, which two empty sets would pass.
    EXPECT_TRUE(settings.count("sentmail")) << out.str();
    EXPECT_EQ(completions("config get ''"), settings);

    // Folders, categories and Pilot users of the installation that --settings names.
    EXPECT_EQ(completions(sample + "messages ''"),
              (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(completions(sample + "config set outbox ''"),
              (std::set<std::string>{"Unfiled", "InBox", "OutBox", "SentMail", "Business", "Personal"}));
    // The letter starts one user name of two words, which wordsOf gives back as two entries.
    EXPECT_EQ(completions(sample + "config set inbox --pilot-user A"),
              (std::set<std::string>{"Anne", "Leroux"}));
    EXPECT_EQ(completions(sample + "config set --pilot-user 1 sentmail S"),
              (std::set<std::string>{"SentMail"}));
}

}  // namespace
}  // namespace qb
