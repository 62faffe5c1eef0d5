/*
 * Sends clicks and keys to widgets and deals with modal dialogs while they run. A modal dialog
 * keeps its caller waiting in a nested event loop, so ModalAnswer and UserSteps are set up before
 * the click that opens it, and their timers go on firing inside that loop. ModalAnswer handles one
 * dialog; UserSteps takes a list of actions in order, with the file dialog functions serving as
 * its conditions and actions. The input functions ignore a null widget, so a failed lookup shows
 * up later as a missing effect.
 */
#include "GuiDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace qb::test {

void settle(int rounds) {
    // Handling one event may post others, so a single pass is not enough to reach a steady state.
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

void clickAt(QWidget* widget, QPoint point) {
    if (!widget) return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void clickOn(QWidget* widget) {
    if (!widget) return;
    clickAt(widget, widget->rect().center());
}

void typeText(QWidget* widget, const QString& text) {
    if (!widget) return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF takes two QChars. Both go into one key press, and i then skips
        // the second half.
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

ModalAnswer::ModalAnswer(std::function<void(QWidget&)> answer, int timeoutMs)
    : poll_(std::make_unique<QTimer>()), answer_(std::move(answer)), timeoutMs_(timeoutMs) {
    QObject::connect(poll_.get(), &QTimer::timeout, [this] {
        // Time is counted in ticks of 10 ms, not read from a clock: with a timeout of 5000 the
        // 501st tick gives up.
        waited_ += 10;
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the answer runs, since the answer may run an event loop itself and
            // would then be called again for the same dialog.
            poll_->stop();
            answered_ = true;
            // Title and text are copied first because the answer may close and destroy the dialog.
            title_ = dialog->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) text_ = box->text();
            answer_(*dialog);
        } else if (waited_ > timeoutMs_) {
            poll_->stop();
        }
    });
    poll_->start(10);
}

// Defined here, where QTimer is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
ModalAnswer::~ModalAnswer() = default;

void pressOk(QWidget& messageBox) {
    if (auto* box = qobject_cast<QMessageBox*>(&messageBox)) {
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
            return;
        }
    }
    // Also closes a window that is no message box, or a box without an OK button.
    messageBox.close();
}

UserSteps::UserSteps(std::vector<Step> steps, std::function<void()> giveUp, int timeoutMs)
    : steps_(std::move(steps)),
      giveUp_(std::move(giveUp)),
      poll_(std::make_unique<QTimer>()),
      timeoutMs_(timeoutMs) {
    QObject::connect(poll_.get(), &QTimer::timeout, [this] {
        waited_ += 20;
        // Tested first, because steps_[next_] would be past the end once the last step is taken.
        if (done()) {
            poll_->stop();
        } else if (steps_[next_].ready()) {
            // The action runs after this handler returns, so one that opens a dialog does not
            // block the timer. next_ moves on at once, so done() may be true before the last
            // action has finished. waited_ is not reset, so the timeout covers the whole list.
            QTimer::singleShot(0, steps_[next_++].act);
        } else if (waited_ > timeoutMs_) {
            poll_->stop();
            if (giveUp_) giveUp_();
        }
    });
    poll_->start(20);
}

UserSteps::~UserSteps() = default;

QFileDialog* activeFileDialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

namespace {

// The list the dialog shows its folder in (the detail or the list view, whichever is used).
QAbstractItemView* fileDialogView(QFileDialog& dialog) {
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        const QString name = view->objectName();
        // The dialog owns both views at once, and only the visible one can be clicked.
        if ((name == QLatin1String("treeView") || name == QLatin1String("listView")) && view->isVisible())
            return view;
    }
    return nullptr;
}

QModelIndex fileDialogEntry(const QString& name) {
    QFileDialog* dialog = activeFileDialog();
    QAbstractItemView* view = dialog ? fileDialogView(*dialog) : nullptr;
    if (!view) return {};
    const QModelIndex root = view->rootIndex();
    // Searches only rows the model has loaded. The folder is read in the background, so wait for
    // fileDialogShows before clicking.
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex entry = view->model()->index(row, 0, root);
        if (entry.data().toString() == name) return entry;
    }
    return {};
}

}  // namespace

bool fileDialogShows(const QString& name) { return fileDialogEntry(name).isValid(); }

void clickFileDialogEntry(const QString& name) {
    const QModelIndex entry = fileDialogEntry(name);
    QFileDialog* dialog = activeFileDialog();
    if (!entry.isValid() || !dialog) return;
    QAbstractItemView* view = fileDialogView(*dialog);
    // Scrolled first, because a click on an entry outside the visible area would miss it. The
    // position is relative to the viewport, which is also what receives the mouse events.
    view->scrollTo(entry);
    clickAt(view->viewport(), view->visualRect(entry).center());
}

void clickFileDialogChoose() {
    QFileDialog* dialog = activeFileDialog();
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    // If the dialog has no Open button this is null, and clickOn does nothing.
    if (buttons) clickOn(buttons->button(QDialogButtonBox::Open));
}

}  // namespace qb::test
