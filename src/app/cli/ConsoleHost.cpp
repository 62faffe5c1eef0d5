/*
 * Writes the texts meant for desktop windows to the error stream, as UTF-8 unless raw output is
 * on. A modal window cannot be shown, so runModal explains that and throws ProgramEnd, which
 * runCli turns into the exit status.
 */
#include "app/cli/ConsoleHost.h"

#include <ostream>

#include "platform/Cp1252.h"

namespace qb::cli {

void ConsoleHost::messageBox(const std::string& text) {
    err_ << (raw_ ? text : cp1252ToUtf8(text)) << '\n';
    err_.flush();
}

void ConsoleHost::explain(const std::string& cause) {
    err_ << "quillbay-cli: " << (raw_ ? cause : cp1252ToUtf8(cause)) << '\n';
    err_.flush();
}

void ConsoleHost::runModal(const std::string& formName, const std::function<bool()>& stillOpen) {
    // A form that has closed already needs no display, so the caller simply goes on.
    if (!stillOpen()) return;
    // Where the desktop program would open its Setup dialog: say where to look instead.
    if (formName == "Form5")
        err_
            << "quillbay-cli: the program cannot start on these settings (the desktop program would open "
               "its Setup dialog); quillbay-cli folders and users say what is wrong, quillbay-cli config set "
               "changes it\n";
    else
        err_ << "quillbay-cli: the window " << formName << " needs a display\n";
    throw ProgramEnd{1};
}

}  // namespace qb::cli
