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
    if (!stillOpen()) return;
    err_ << "quillbay-cli: the " << (formName == "Form5" ? "Setup dialog" : formName)
         << " needs a display; run quillbay to use it\n";
    throw ProgramEnd{1};
}

}  // namespace qb::cli
