/*
 * Redraws one terminal line in place: the carriage return goes back to its start and the erase
 * sequence removes what a longer earlier text left behind.
 */
#include "app/cli/ProgressLine.h"

#include <unistd.h>

#include <iostream>

namespace qb::cli {

ProgressLine::ProgressLine(const Invocation& inv)
    : err_(*inv.err), live_(inv.err == &std::cerr && isatty(STDERR_FILENO)) {}

void ProgressLine::show(std::string_view what, std::size_t number, std::size_t total) {
    if (!live_) return;
    err_ << '\r' << what << ": message " << number << " of " << total << "\x1b[K" << std::flush;
    shown_ = true;
}

void ProgressLine::clear() {
    // Also true when output is not live, so no control codes reach a redirected stream.
    if (!shown_) return;
    err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}

}  // namespace qb::cli
