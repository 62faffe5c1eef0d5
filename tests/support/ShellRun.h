#pragma once
// A shell command line run for real, with what it printed on each stream and how it ended.

#include <filesystem>
#include <string>

namespace qb::test {

struct CliRun {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string out, err;
};

// The command line run by the shell in cwd, without standard input.
CliRun runShell(const std::filesystem::path& cwd, const std::string& commandLine);

}  // namespace qb::test
