// cli: whole quillbay-cli processes, as a user runs them, on a stored installation (written back
// to the disk, its time an hour back, the page cache primed), each against cat of the same mail
// store in the same run: every message listed (messages without FOLDER; in JSON, against the
// text listing), the folder outline (folders), one message shown
// (show KEY, against the program's own start and end, --version, plus cat) and every message
// exported, to standard output (against cat) and into a file (export --output, with the flush
// that makes the file durable, against a durable copy of the same file).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Figures.h"
#include "Fixtures.h"
#include "samples/SampleFile.h"

extern char** environ;

namespace qb::bench {

namespace {

constexpr double kListTarget = 2.0;
constexpr double kFoldersTarget = 1.5;
constexpr double kShowTarget = 2.0;
constexpr double kJsonListTarget = 1.5;
constexpr double kExportTarget = 4.0;
constexpr double kExportFileTarget = 1.5;

// Runs a program to its end, its output thrown away, as a shell runs `program args >/dev/null`;
// whether it ended with exit status 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Installation {
    std::filesystem::path settings;
    std::filesystem::path store;
    std::string someKey;  // a message in the middle of the store
};

// The large installation, its mail store replaced by the two-folder one when asked, stored away
// and read once so that its pages are in the cache.
const Installation& installation(bool twoFolders) {
    static std::optional<Installation> built[2];
    auto& slot = built[twoFolders ? 1 : 0];
    if (!slot) {
        const auto dir = freshDirectory(twoFolders ? "cli-two-folders" : "cli-full");
        const auto install = samples::writeLargeInstallation(dir, samples::LargeSize::Full);
        if (twoFolders)
            samples::writeSampleFile(install.mailStore,
                                     samples::buildLargeStore(samples::twoFolderStorePlan()));
        storeAway(install.mailStore);
        readWholeFile(install.mailStore);
        slot = Installation{install.settingsFile, install.mailStore, {}};
        // The key of the middle line of the listing of every message.
        const auto listing = dir / "listing.txt";
        const std::string command = std::string(QB_CLI_PATH) + " --settings '" +
                                    install.settingsFile.string() + "' messages > '" + listing.string() + "'";
        if (std::system(command.c_str()) == 0) {
            std::vector<std::string> keys;
            if (FILE* f = std::fopen(listing.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, f)) keys.emplace_back(line, std::strcspn(line, "\t"));
                std::fclose(f);
            }
            if (!keys.empty()) slot->someKey = keys[keys.size() / 2];
        }
    }
    return *slot;
}

std::vector<std::string> cli(const Installation& i, std::vector<std::string> args) {
    args.insert(args.begin(), {QB_CLI_PATH, "--settings", i.settings.string()});
    return args;
}

void compare(benchmark::State& state, const std::vector<std::string>& command,
             const std::vector<std::vector<std::string>>& references, double items, double target) {
    Comparison c;
    c.figure = [&] {
        if (!run(command)) state.SkipWithError(("failed: " + command[3]).c_str());
    };
    c.reference = [&] {
        for (const auto& r : references) run(r);
    };
    runComparison(state, c, items, target);
}

void listEvery(benchmark::State& state, bool twoFolders) {
    const Installation& i = installation(twoFolders);
    compare(state, cli(i, {"messages"}), {{"cat", i.store.string()}},
            static_cast<double>(samples::largeStorePlan(samples::LargeSize::Full).items), kListTarget);
}

// The folder outline, against cat of the store.
void listFolders(benchmark::State& state) {
    const Installation& i = installation(false);
    compare(state, cli(i, {"folders"}), {{"cat", i.store.string()}},
            static_cast<double>(samples::largeStorePlan(samples::LargeSize::Full).items), kFoldersTarget);
}

// The same listing in JSON, every message in full from its content record, against the text
// listing of the same store.
void listEveryInJson(benchmark::State& state) {
    const Installation& i = installation(false);
    compare(state, cli(i, {"messages", "--format", "json"}), {cli(i, {"messages"})},
            static_cast<double>(samples::largeStorePlan(samples::LargeSize::Full).items), kJsonListTarget);
}

void showOne(benchmark::State& state) {
    const Installation& i = installation(false);
    if (i.someKey.empty()) return state.SkipWithError("no message to show");
    compare(state, cli(i, {"show", i.someKey}), {{QB_CLI_PATH, "--version"}, {"cat", i.store.string()}}, 1,
            kShowTarget);
}

// Every message exported to standard output, against cat of the store.
void exportEvery(benchmark::State& state) {
    const Installation& i = installation(false);
    compare(state, cli(i, {"export"}), {{"cat", i.store.string()}},
            static_cast<double>(samples::largeStorePlan(samples::LargeSize::Full).items), kExportTarget);
}

// Every message exported into a file, made durable, against a durable copy of that file: its
// bytes written into a new file and flushed to the disk (dd's fsync).
void exportEveryToFile(benchmark::State& state) {
    const Installation& i = installation(false);
    const auto dir = freshDirectory("cli-export");
    const auto mbox = dir / "store.mbox";
    const auto copy = dir / "copy.mbox";
    const auto command = cli(i, {"export", "--output", mbox.string()});
    if (!run(command)) return state.SkipWithError("failed: export --output");
    Comparison c;
    c.figure = [&] {
        if (!run(command)) state.SkipWithError("failed: export --output");
    };
    c.prepareReference = [&] { std::filesystem::remove(copy); };
    c.reference = [&] {
        run({"dd", "if=" + mbox.string(), "of=" + copy.string(), "bs=1M", "conv=fsync", "status=none"});
    };
    runComparison(state, c, static_cast<double>(samples::largeStorePlan(samples::LargeSize::Full).items),
                  kExportFileTarget);
}

[[maybe_unused]] const bool registered = [] {
    registerFigure("cli messages", "full", [](benchmark::State& s) { listEvery(s, false); });
    registerFigure("cli messages", "two-folders", [](benchmark::State& s) { listEvery(s, true); });
    registerFigure("cli messages json", "full", listEveryInJson);
    registerFigure("cli folders", "full", listFolders);
    registerFigure("cli show", "full", showOne);
    registerFigure("cli export", "full", exportEvery);
    registerFigure("cli export file", "full", exportEveryToFile);
    return true;
}();

}  // namespace

}  // namespace qb::bench
