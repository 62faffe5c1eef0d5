#pragma once
// A live "message i of N" line on standard error, for a person watching a terminal: drawn only
// when standard error is one, and cleared before anything else is written there.

#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "app/cli/Command.h"

namespace qb::cli {

class ProgressLine {
public:
    explicit ProgressLine(const Invocation& inv);
    // "<what>: message <number> of <total>", drawn over the last one.
    void show(std::string_view what, std::size_t number, std::size_t total);
    void clear();

private:
    std::ostream& err_;
    bool live_;
    bool shown_ = false;
};

}  // namespace qb::cli
