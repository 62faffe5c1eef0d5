#include "GuiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace qb::test {

void settle(int rounds) {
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
        waited_ += 10;
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            poll_->stop();
            answered_ = true;
            title_ = dialog->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) text_ = box->text();
            answer_(*dialog);
        } else if (waited_ > timeoutMs_) {
            poll_->stop();
        }
    });
    poll_->start(10);
}

ModalAnswer::~ModalAnswer() = default;

void pressOk(QWidget& messageBox) {
    if (auto* box = qobject_cast<QMessageBox*>(&messageBox)) {
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
            return;
        }
    }
    messageBox.close();
}

}  // namespace qb::test
