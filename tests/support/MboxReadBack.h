#pragma once
// mbox files read back by Python's mailbox module (tests/support/mbox_readback.py), as other
// mail programs would read them, and compared with the messages a test expects.

#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/Json.h"

namespace qb::test {

// One expected message: the headers that must be there (their decoded text), the headers that
// must not, the body (LF line ends, as Python hands it out), and the From line's text after
// "From " (empty: not checked).
cli::Json expectedMessage(cli::Json headers, const std::vector<std::string>& absent, std::string body,
                          std::string fromLine = {});

// What differs between the messages of the files, in order, and the expected list: "" when
// every message, header and body is as expected.
std::string readBackProblems(const cli::Json& expected, const std::vector<std::filesystem::path>& files);

}  // namespace qb::test
