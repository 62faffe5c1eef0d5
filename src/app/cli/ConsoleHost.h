#pragma once
// The host of quillbay-cli: message boxes go to standard error, nothing waits for a user,
// and "the program ends" unwinds to main with exit status 1.

#include <iosfwd>

#include "platform/Host.h"

namespace qb::cli {

class ConsoleHost : public Host {
public:
    ConsoleHost(std::ostream& err, bool raw) : err_(err), raw_(raw) {}

    void messageBox(const std::string& text) override;
    void explain(const std::string& cause) override;
    void doEvents() override {}
    void setMousePointer(MousePointer) override {}
    std::optional<std::string> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    // Without a display no window can be shown modally: the command gives up.
    void runModal(const std::string& formName, const std::function<bool()>& stillOpen) override;
    void makeTopmost(const std::string&) override {}
    const Clock& clock() const override { return clock_; }
    void programEnding(int) override {}

private:
    std::ostream& err_;
    bool raw_;
    SystemClock clock_;
};

}  // namespace qb::cli
