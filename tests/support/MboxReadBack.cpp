/*
 * Describes expected messages as JSON and checks mbox files against them by running a Python
 * script through the shell. The expected list reaches the script as a file in a temporary
 * directory, the mbox paths as arguments, and what the script prints becomes the result.
 */
#include "support/MboxReadBack.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempDir.h"

namespace qb::test {

cli::Json expectedMessage(cli::Json headers, const std::vector<std::string>& absent, std::string body,
                          std::string fromLine) {
    cli::Json missing = cli::Json::array();
    for (const std::string& name : absent) missing.push(name);
    cli::Json message = cli::Json::object();
    message.set("headers", std::move(headers)).set("absent", std::move(missing)).set("body", std::move(body));
    if (!fromLine.empty()) message.set("from_line", std::move(fromLine));
    return message;
}

std::string readBackProblems(const cli::Json& expected, const std::vector<std::filesystem::path>& files) {
    const TempDir work;
    writeFile(work / "expected.json", expected.printed());
    std::string command = "python3 '" QB_SOURCE_DIR "/tests/support/mbox_readback.py' '" +
                          (work / "expected.json").string() + "'";
    for (const auto& file : files) command += " '" + file.string() + "'";
    // Error output joins the normal output, so a Python traceback ends up in the result too.
    command += " >'" + (work / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readFile(work / "out");
    // The number is the raw wait status, not the exit code: on Linux a script that ends with code
    // 1 gives "exit 256".
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out
                                                         : "exit " + std::to_string(status) + ": " + out;
}

}  // namespace qb::test
