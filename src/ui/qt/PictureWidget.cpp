/*
 * Shows a picture's art across the whole control and turns mouse and key input into clicks on it.
 * sync() takes over the picture's state and schedules a repaint, and paintEvent() reads the image
 * from the look each time.
 */
#include "ui/qt/PictureWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/qt/Art.h"

namespace qb::qt {

PictureWidget::PictureWidget(Picture& picture, const ViewContext& context, QWidget* parent)
    : QWidget(parent), ControlWidget(picture, context), picture_(picture) {
    setObjectName(QString::fromStdString(picture.name()));
    sync();
}

void PictureWidget::sync() {
    syncFrame(*this);
    keys_.sync(picture_);
    setCursor(picture_.upArrowPointer ? Qt::UpArrowCursor : Qt::ArrowCursor);
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintArt(painter, picture_.look().image, QRectF(rect()));
    // Painted after the art, which would otherwise cover the focus mark.
    keys_.paintFocus(painter);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
    event->accept();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release is judged against the widget's rectangle, and picture_.click() runs only when
    // clicks_ accepts it.
    if (clicks_.release(*event, rect())) host().forward([this] { picture_.click(); });
}

void PictureWidget::keyPressEvent(QKeyEvent* event) {
    // Keys that keys_ does not take go to QWidget, which ignores them so that they can reach the
    // parent.
    if (!keys_.takeKey(*event, host(), picture_)) QWidget::keyPressEvent(event);
}

}  // namespace qb::qt
