#pragma once
// What the program needs from its surroundings: message boxes, letting pending window
// events run, the mouse pointer, file dialogs, modal windows, the clock and the end of the
// program. The Qt program implements it with real dialogs; tests and the CLI headless.

#include <functional>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace qb {

enum class MousePointer { Default, Hourglass };

struct FileDialogRequest {
    std::string title;     // "AOL Directory"
    std::string fileName;  // initial file name, "aol.exe"
    std::string filter;    // "*.exe|*.exe"
    // The choice is a directory: the dialog accepts the directory itself and answers its path
    // with a separator at the end ("/home/ann/aol/"); fileName and filter name what is
    // expected in it. A copy of a program's directory on another system may hold no program.
    bool chooseDirectory = false;
};

// Thrown by endProgram: unwinds to the main loop, which exits with the status.
struct ProgramEnd {
    int status;
};

class Host {
public:
    virtual ~Host() = default;
    // An OK message box with the text (cp1252); returns when the user has dismissed it.
    virtual void messageBox(const std::string& text) = 0;
    // The cause behind the message box that follows (the file and the system's error text),
    // for a host that can say more than the box's own text. The desktop shows it under the
    // box's text; a cause told without a box after it is dropped at the end of the event.
    virtual void explain(const std::string& /*cause*/) {}
    // What the user can do about the message box that follows, in the words of the windows (the
    // Setup field, the option, the command). The desktop shows it under the cause; the CLI,
    // whose user works with commands and settings, has words of its own.
    virtual void advise(const std::string& /*remedy*/) {}
    // Lets pending window events run (timer ticks and clicks may be handled inside).
    virtual void doEvents() = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    // The path the user chose (native, as the file system spells it), or nothing on cancel.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest& request) = 0;
    // Runs the window named (a form name: "Form5") modally: returns once stillOpen() is false.
    virtual void runModal(const std::string& formName, const std::function<bool()>& stillOpen) = 0;
    // Keeps the window named above other windows, without moving or resizing it.
    virtual void makeTopmost(const std::string& formName) = 0;
    virtual const Clock& clock() const = 0;
    // Told just before the program ends (the forms are still there).
    virtual void programEnding(int status) = 0;
};

// "The program ends": tells the host and unwinds to the main loop with the status.
[[noreturn]] void endProgram(Host& host, int status = 1);

}  // namespace qb
