#pragma once
// Driving the real widgets as a person would: finding them by object name, clicking, typing,
// and answering the modal dialogs that a click opens.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QTimer;

namespace qb::test {

// The widget named inside root (root itself when it has the name), or nullptr.
template <class T = QWidget>
T* findNamed(QWidget& root, const QString& name) {
    if (root.objectName() == name) return qobject_cast<T*>(&root);
    return root.findChild<T*>(name);
}

// Lets queued updates and timers due now run.
void settle(int rounds = 3);
// A left click in the middle of the widget (or at the point given).
void clickOn(QWidget* widget);
void clickAt(QWidget* widget, QPoint point);
// Types the text one character at a time as key presses that carry it (any Unicode text,
// as a keyboard layout or an input method would produce it).
void typeText(QWidget* widget, const QString& text);

// Answers the next modal dialog that opens (a message box, a file dialog, a modal window):
// runs answer with it from inside its event loop. Gives up after timeoutMs.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget& dialog)> answer, int timeoutMs = 5000);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    bool answered() const { return answered_; }
    // The dialog's window title and text (a message box's), as seen when it was answered.
    const QString& title() const { return title_; }
    const QString& text() const { return text_; }

private:
    std::unique_ptr<QTimer> poll_;
    std::function<void(QWidget&)> answer_;
    bool answered_ = false;
    int waited_ = 0;
    int timeoutMs_;
    QString title_;
    QString text_;
};

// Presses OK on a message box.
void pressOk(QWidget& messageBox);

// A person's actions in order, each taken once what it needs is on the screen: a step runs
// when its condition holds (checked every 20 ms, inside whatever dialog is running), from the
// event loop, so that a click that opens a dialog does not hold up the checks. After timeoutMs
// the steps stop and giveUp runs (it should close what is open, so the test can end).
class UserSteps {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit UserSteps(std::vector<Step> steps, std::function<void()> giveUp = {}, int timeoutMs = 20000);
    ~UserSteps();
    UserSteps(const UserSteps&) = delete;
    UserSteps& operator=(const UserSteps&) = delete;
    bool done() const { return next_ == steps_.size(); }
    std::size_t stepsTaken() const { return next_; }

private:
    std::vector<Step> steps_;
    std::function<void()> giveUp_;
    std::unique_ptr<QTimer> poll_;
    std::size_t next_ = 0;
    int waited_ = 0;
    int timeoutMs_;
};

// The file dialog running now (nullptr: none), and a person's use of it: whether its list
// shows an entry of that name, a click on the entry, a click on its Open or Choose button.
QFileDialog* activeFileDialog();
bool fileDialogShows(const QString& name);
void clickFileDialogEntry(const QString& name);
void clickFileDialogChoose();

}  // namespace qb::test
