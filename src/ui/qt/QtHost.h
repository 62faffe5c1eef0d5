#pragma once
// The desktop's side of the host: real message boxes, file dialogs, the wait cursor, nested
// event loops for modal windows, and the end of the program as an exit of every event loop.
//
// Every user event reaches the forms through forward(): when the forms end the program
// (ProgramEnd), forward() stops it there, where Qt cannot see it, and the event loops exit
// with the status. doEvents() and runModal() throw it on from their callers' side, so the
// operation that was interrupted unwinds as well.

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

class QEventLoop;
class QWidget;

namespace qb::qt {

class QtHost final : public Host {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    void messageBox(const std::string& text) override;
    void explain(const std::string& cause) override { cause_ = cause; }
    void advise(const std::string& remedy) override { remedy_ = remedy; }
    void doEvents() override;
    void setMousePointer(MousePointer pointer) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    void runModal(const std::string& formName, const std::function<bool()>& stillOpen) override;
    void makeTopmost(const std::string& formName) override;
    const Clock& clock() const override { return clock_; }
    void programEnding(int status) override;

    // Runs one user event (a click, a key, a tick, a close) on the forms. A failure the
    // operations did not handle ends the event with a message box that says what failed; the
    // program goes on.
    void forward(const std::function<void()>& action);
    // The status the program ended with, once it has.
    std::optional<int> endStatus() const { return endStatus_; }
    // What ends the event loops when the program ends; QCoreApplication::exit by default
    // (tests that go on afterwards record the status instead).
    std::function<void(int status)> exitEventLoops;

    // The top-level widget that draws each form, by form name ("Form5").
    void registerWindow(const std::string& formName, QWidget* widget);
    void unregisterWindow(const std::string& formName);
    QWidget* window(const std::string& formName) const;
    // Told by the window views after they mirrored a change: modal runs whose window has
    // closed return.
    void windowStateChanged();
    // Topmost is a property of the open window: a window that closes loses it.
    void clearTopmost(const std::string& formName);

    // The forms running modally now, the innermost last.
    std::vector<std::string> modalForms() const;
    // Brings the innermost modal window to the front and gives it the focus (a click on a
    // window it disables lands there); false when none is running.
    bool activateModalWindow();
    // The window a message box or file dialog belongs to: the dialog or modal window in
    // front, else the active window of the program (the splash excepted), else the Setup
    // dialog or the main window when shown. The window manager keeps the box in front of it.
    QWidget* dialogParent() const;

    // A message the screen itself has to give (the text is Unicode already).
    void screenMessage(const QString& text);

private:
    struct ModalRun {
        std::string formName;
        std::function<bool()> stillOpen;
        QEventLoop* loop;
    };
    void throwIfEnded() const;
    void endEventLoops(int status);

    SystemClock clock_;
    // Told for the next message box (explain, advise).
    std::string cause_, remedy_;
    int forwarding_ = 0;
    std::optional<int> endStatus_;
    bool waitCursor_ = false;
    std::vector<ModalRun*> modalRuns_;
    std::map<std::string, QPointer<QWidget>> windows_;
    std::map<std::string, QString> lastChosen_;  // by dialog title
};

}  // namespace qb::qt
