#include "ui/qt/CheckBoxWidget.h"

#include "ui/qt/DevicePixels.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <array>

namespace qb::qt {

CheckBoxWidget::CheckBoxWidget(CheckBox& box, const ViewContext& context, QWidget* parent)
    : QCheckBox(parent), ControlWidget(box, context), box_(box) {
    setObjectName(QString::fromStdString(box.name()));
    sync();
}

void CheckBoxWidget::sync() {
    syncFrame(*this);
    setAutoFillBackground(false);
    const Qt::CheckState state = box_.checked() ? Qt::Checked : Qt::Unchecked;
    if (checkState() != state) setCheckState(state);
}

// Replaces Qt's own toggling, so the widget shows what the model holds after the click, even if
// that did not change.
void CheckBoxWidget::nextCheckState() {
    host().forward([this] { box_.click(); });
    sync();
}

void CheckBoxWidget::paintEvent(QPaintEvent*) {
    // The box fills the control, as wide and as high as it was laid out (17 x 13 pixels on the
    // Setup dialog), drawn on whole pixels: a sunken frame, white inside, a black tick.
    QPainter painter(this);
    const QRect box = rect();
    const int w = box.width();
    const int h = box.height();
    if (w < 4 || h < 4) return;
    painter.fillRect(box, isEnabled() ? Qt::white : QColor(0xC0, 0xC0, 0xC0));
    DevicePixels device(painter);
    const auto hLine = [&device](int x, int y, int length, QColor color) {
        device.horizontal(x, x + length, y, 1, color);
    };
    const auto vLine = [&device](int x, int y, int length, QColor color) {
        device.vertical(y, y + length, x, 1, color);
    };
    const QColor shadow(0x80, 0x80, 0x80), dark(Qt::black), light(Qt::white), face(0xC0, 0xC0, 0xC0);
    hLine(0, 0, w - 1, shadow);
    vLine(0, 0, h - 1, shadow);
    hLine(1, 1, w - 3, dark);
    vLine(1, 1, h - 3, dark);
    hLine(0, h - 1, w, light);
    vLine(w - 1, 0, h, light);
    hLine(1, h - 2, w - 2, face);
    vLine(w - 2, 1, h - 2, face);
    if (isChecked()) {
        // A tick from the left middle down to the lower third and up to the top right corner,
        // two pixels thick, inside the frame.
        const QRect inside = box.adjusted(3, 3, -3, -3);
        const QPoint start(inside.left(), inside.top() + inside.height() / 2);
        const QPoint low(inside.left() + inside.width() / 3, inside.bottom() - 1);
        const QPoint end(inside.right(), inside.top());
        QPen pen(isEnabled() ? dark : shadow);
        pen.setWidth(std::max(1, h / 7));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawPolyline(std::array<QPoint, 3>{start, low, end}.data(), 3);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// The whole rectangle takes clicks, not just the indicator.
bool CheckBoxWidget::hitButton(const QPoint& point) const { return rect().contains(point); }

}  // namespace qb::qt
