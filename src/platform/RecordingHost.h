#pragma once
// A headless host that records what the program asked of it; the tests' host, and the base
// of the CLI's console host.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace qb {

class RecordingHost : public Host {
public:
    void messageBox(const std::string& text) override;
    void explain(const std::string& cause) override { causes.push_back(cause); }
    void advise(const std::string& remedy) override { advice.push_back(remedy); }
    void doEvents() override;
    void setMousePointer(MousePointer pointer) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    void runModal(const std::string& formName, const std::function<bool()>& stillOpen) override;
    void makeTopmost(const std::string& formName) override;
    const Clock& clock() const override { return clock_; }
    void programEnding(int status) override;

    TestClock& testClock() { return clock_; }

    // What was asked, in order.
    std::vector<std::string> messages;
    std::vector<std::string> causes;  // what explain was told
    std::vector<std::string> advice;  // what advise was told
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::string> modalRuns;
    std::vector<std::string> topmost;
    std::vector<MousePointer> pointers;
    int doEventsCount = 0;
    std::optional<int> endedWith;

    // Answers the next file dialogs (nothing = cancel); an empty queue cancels.
    std::deque<std::optional<std::string>> fileAnswers;
    // Runs inside doEvents: the place where a test makes a click land mid-operation.
    std::function<void()> onDoEvents;
    // Runs while a modal window is open: the test plays the user (clicks OK or Cancel). When
    // unset, or when the window is still open after it, the modal run gives up by throwing
    // ProgramEnd{3} instead of hanging.
    std::function<void(const std::string& formName)> onModal;

private:
    TestClock clock_;
    bool inDoEvents_ = false;
};

}  // namespace qb
