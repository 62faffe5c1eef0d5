/*
 * Runs a command line through the shell and hands back its exit status and both streams, captured
 * in files.
 */
#include "support/ShellRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempDir.h"

namespace qb::test {

CliRun runShell(const std::filesystem::path& cwd, const std::string& commandLine) {
    TempDir capture;
    const std::string command = "cd '" + cwd.string() + "' && " + commandLine + " >'" +
                                (capture / "out").string() + "' 2>'" + (capture / "err").string() +
                                "' </dev/null";
    const int raw = std::system(command.c_str());
    // Both files are read before capture is destroyed at the end of the function.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(capture / "out"), readFile(capture / "err")};
}

}  // namespace qb::test
