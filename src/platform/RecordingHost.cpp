#include "platform/RecordingHost.h"

namespace qb {

void RecordingHost::messageBox(const std::string& text) { messages.push_back(text); }

void RecordingHost::doEvents() {
    ++doEventsCount;
    // A handler that lets events run must not find itself inside its own events.
    if (onDoEvents && !inDoEvents_) {
        inDoEvents_ = true;
        try {
            onDoEvents();
        } catch (...) {
            inDoEvents_ = false;
            throw;
        }
        inDoEvents_ = false;
    }
}

void RecordingHost::setMousePointer(MousePointer pointer) { pointers.push_back(pointer); }

std::optional<std::string> RecordingHost::chooseFile(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

void RecordingHost::runModal(const std::string& formName, const std::function<bool()>& stillOpen) {
    modalRuns.push_back(formName);
    if (onModal) onModal(formName);
    // Headless, nobody else can close the window: give up rather than wait for ever.
    if (stillOpen()) throw ProgramEnd{3};
}

void RecordingHost::makeTopmost(const std::string& formName) { topmost.push_back(formName); }

void RecordingHost::programEnding(int status) { endedWith = status; }

}  // namespace qb
