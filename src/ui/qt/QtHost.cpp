#include "ui/qt/QtHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "ui/qt/Text.h"

namespace qb::qt {

namespace {

const QString kTitle = QStringLiteral("Quillbay");

// "*.exe|*.exe": pairs of description and pattern, as the common dialogs take them.
QStringList nameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        filters << (description == pattern ? pattern : description + QStringLiteral(" (") + pattern + ')');
    }
    if (filters.isEmpty() && !filter.empty()) filters << QString::fromStdString(filter);
    return filters;
}

// Topmost is given to the open window where it is and as large as it is: the window system
// takes the change on the window itself. (Setting a QWidget's flags makes the window anew,
// and on a desktop with window frames it came back with its frame above its place.)
void setStaysOnTop(QWidget& widget, bool on) {
    if (widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const Qt::WindowFlags flags = widget.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* handle = widget.windowHandle()) {
        widget.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        widget.setWindowFlags(flags);
    }
}

}  // namespace

QtHost::QtHost() : exitEventLoops([](int status) { QCoreApplication::exit(status); }) {}

QtHost::~QtHost() {
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

void QtHost::messageBox(const std::string& text) {
    throwIfEnded();
    QMessageBox box(QMessageBox::NoIcon, kTitle, fromCp1252(text), QMessageBox::Ok, dialogParent());
    box.setObjectName(QStringLiteral("messageBox"));
    // The box's own words stand first, as they always read; what the program knows of the
    // cause, and what mends it, come under them.
    QStringList more;
    if (!cause_.empty()) more << fromCp1252(cause_);
    if (!remedy_.empty()) more << fromCp1252(remedy_);
    cause_.clear();
    remedy_.clear();
    if (!more.isEmpty()) {
        box.setInformativeText(more.join(QStringLiteral("\n\n")));
        // Wide enough for a path on a line of its own, rather than a narrow column of pieces.
        box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 30em; }"));
    }
    box.exec();
    throwIfEnded();
}

void QtHost::screenMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, dialogParent());
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void QtHost::doEvents() {
    throwIfEnded();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    throwIfEnded();
}

void QtHost::setMousePointer(MousePointer pointer) {
    const bool wait = pointer == MousePointer::Hourglass;
    if (wait == waitCursor_) return;
    waitCursor_ = wait;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

std::optional<std::string> QtHost::chooseFile(const FileDialogRequest& request) {
    throwIfEnded();
    const QString title = QString::fromStdString(request.title);
    QString start = QString::fromStdString(request.fileName);
    if (!start.contains(QLatin1Char('/'))) {
        // A bare name: open where the user chose last time in this dialog, else at home.
        const auto last = lastChosen_.find(request.title);
        const QString dir =
            last != lastChosen_.end() ? QFileInfo(last->second).absolutePath() : QDir::homePath();
        start = QDir(dir).filePath(start);
    }
    QFileDialog dialog(dialogParent(), title);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setDirectory(QFileInfo(start).absolutePath());
    if (request.chooseDirectory) {
        // The directory itself is the answer: its files show, to tell it by, but none is
        // needed. Choose with nothing selected takes the directory shown.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, false);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(nameFilters(request.filter));
        dialog.selectFile(QFileInfo(start).fileName());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    throwIfEnded();
    if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString chosen = dialog.selectedFiles().constFirst();
    if (request.chooseDirectory && !chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
    lastChosen_[request.title] = chosen;
    return QFile::encodeName(QDir::toNativeSeparators(chosen)).toStdString();
}

void QtHost::runModal(const std::string& formName, const std::function<bool()>& stillOpen) {
    throwIfEnded();
    if (!stillOpen()) return;
    if (QWidget* widget = window(formName)) {
        widget->raise();
        widget->activateWindow();
    }
    QEventLoop loop;
    ModalRun run{formName, stillOpen, &loop};
    modalRuns_.push_back(&run);
    // The views report every change; the poll only covers a window closed some other way.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&run] {
        if (!run.stillOpen()) run.loop->quit();
    });
    poll.start(200);
    while (!endStatus_ && stillOpen()) loop.exec();
    modalRuns_.erase(std::remove(modalRuns_.begin(), modalRuns_.end(), &run), modalRuns_.end());
    throwIfEnded();
}

std::vector<std::string> QtHost::modalForms() const {
    std::vector<std::string> names;
    for (const ModalRun* run : modalRuns_) names.push_back(run->formName);
    return names;
}

bool QtHost::activateModalWindow() {
    for (auto run = modalRuns_.rbegin(); run != modalRuns_.rend(); ++run) {
        QWidget* widget = window((*run)->formName);
        if (!widget || !widget->isVisible()) continue;
        widget->raise();
        widget->activateWindow();
        return true;
    }
    return false;
}

QWidget* QtHost::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (auto run = modalRuns_.rbegin(); run != modalRuns_.rend(); ++run) {
        QWidget* widget = window((*run)->formName);
        if (widget && widget->isVisible()) return widget;
    }
    // The splash closes by itself: a box left with it as its owner would lose its place.
    QWidget* active = QApplication::activeWindow();
    const bool ours = std::any_of(windows_.begin(), windows_.end(),
                                  [active](const auto& entry) { return active && entry.second == active; });
    if (ours && !active->windowFlags().testFlag(Qt::FramelessWindowHint)) return active;
    for (const char* name : {"Form5", "Form1"}) {
        QWidget* widget = window(name);
        if (widget && widget->isVisible()) return widget;
    }
    return active;
}

void QtHost::windowStateChanged() {
    for (ModalRun* run : modalRuns_) {
        if (!run->stillOpen()) run->loop->quit();
    }
}

void QtHost::makeTopmost(const std::string& formName) {
    QWidget* widget = window(formName);
    if (widget) setStaysOnTop(*widget, true);
}

void QtHost::clearTopmost(const std::string& formName) {
    QWidget* widget = window(formName);
    if (widget) setStaysOnTop(*widget, false);
}

void QtHost::programEnding(int status) {
    endEventLoops(status);
    for (auto& [name, widget] : windows_) {
        if (widget) widget->hide();
    }
}

void QtHost::endEventLoops(int status) {
    if (endStatus_) return;
    endStatus_ = status;
    setMousePointer(MousePointer::Default);
    for (ModalRun* run : modalRuns_) run->loop->quit();
    if (exitEventLoops) exitEventLoops(status);
}

void QtHost::forward(const std::function<void()>& action) {
    if (endStatus_) return;
    // A cause told in an event that showed no box belongs to no later box.
    struct Forwarding {
        QtHost& host;
        explicit Forwarding(QtHost& h) : host(h) { ++host.forwarding_; }
        ~Forwarding() {
            if (--host.forwarding_ == 0) {
                host.cause_.clear();
                host.remedy_.clear();
            }
        }
    } forwarding(*this);
    try {
        action();
    } catch (const ProgramEnd& end) {
        endEventLoops(end.status);
    } catch (const std::exception& error) {
        // Nothing may pass through Qt's event loop. The handler that failed has ended; the
        // user is told what failed where they look, and the program goes on.
        std::fprintf(stderr, "quillbay: %s\n", error.what());
        setMousePointer(MousePointer::Default);
        try {
            explain(error.what());
            advise(
                "Quillbay goes on; the action can be tried again. If it fails again, quillbay-cli "
                "(folders, users, memos) tells more about the files it works on.");
            messageBox("Quillbay could not finish what it was doing.");
        } catch (const ProgramEnd& end) {
            endEventLoops(end.status);
        }
    }
}

void QtHost::throwIfEnded() const {
    if (endStatus_) throw ProgramEnd{*endStatus_};
}

void QtHost::registerWindow(const std::string& formName, QWidget* widget) { windows_[formName] = widget; }

void QtHost::unregisterWindow(const std::string& formName) { windows_.erase(formName); }

QWidget* QtHost::window(const std::string& formName) const {
    const auto found = windows_.find(formName);
    return found == windows_.end() ? nullptr : found->second.data();
}

}  // namespace qb::qt
