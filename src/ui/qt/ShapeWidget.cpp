/*
 * Paints a form's rectangles and straight lines straight from their controls, with no copy of the
 * look kept in the widget. sync() brings the widget's frame up to date and asks for a repaint;
 * paintEvent then reads colours, border and end points afresh from the control. Both widgets hold
 * a reference to their control, so the control must outlive them.
 */
#include "ui/qt/ShapeWidget.h"

#include <QPainter>

#include "ui/qt/DevicePixels.h"
#include "ui/qt/LookStyle.h"

namespace qb::qt {

ShapeWidget::ShapeWidget(Label& shape, const ViewContext& context, QWidget* parent)
    : QWidget(parent), ControlWidget(shape, context), shape_(shape) {
    setObjectName(QString::fromStdString(shape.name()));
    // A rectangle is decoration: clicks go to whatever lies under it.
    if (shape.kind() == ControlKind::Shape) setAttribute(Qt::WA_TransparentForMouseEvents);
    sync();
}

void ShapeWidget::sync() {
    syncFrame(*this);
    setAutoFillBackground(false);
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Look& look = shape_.look();
    if (!look.transparent) painter.fillRect(rect(), toColor(look.backColor));
    if (look.border && shape_.kind() == ControlKind::Shape) {
        // The border lies inside the rectangle, as wide as the look says, in pixels.
        DevicePixels(painter).frame(QRectF(rect()), std::max(1, look.borderWidth), toColor(look.foreColor));
    }
}

LineWidget::LineWidget(Line& line, const ViewContext& context, QWidget* parent)
    : QWidget(parent), ControlWidget(line, context), line_(line) {
    setObjectName(QString::fromStdString(line.name()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    sync();
}

// At least one pixel, so a line whose border width is 0 still shows and its widget never has an
// empty box.
int LineWidget::penWidth() const { return std::max(1, line_.look().borderWidth); }

void LineWidget::sync() {
    syncFrame(*this);
    setAutoFillBackground(false);
    // The bounding box of a straight line has no height (or width): widen it to the pen.
    QRect rect = pixelRect(line_.layout());
    if (rect.height() < penWidth()) rect.setHeight(penWidth());
    if (rect.width() < penWidth()) rect.setWidth(penWidth());
    if (geometry() != rect) setGeometry(rect);
    update();
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Scale& scale = context().scale;
    // The line's ends are in the parent's coordinates, the painter's start at the widget's corner:
    // an end at pixel 100 in a widget placed at 90 is drawn at 10.
    const QPoint origin = pos();
    const QPointF from(scale.pixels(line_.x1()) - origin.x(), scale.pixels(line_.y1()) - origin.y());
    const QPointF to(scale.pixels(line_.x2()) - origin.x(), scale.pixels(line_.y2()) - origin.y());
    const int width = penWidth();
    const QColor color = toColor(line_.look().foreColor);
    if (from.y() == to.y()) {
        // Position 0 is the widget's top edge; sync() made the box at least one pen high, so the
        // line has room below it.
        DevicePixels(painter).horizontal(from.x(), to.x(), 0, width, color);
    } else if (from.x() == to.x()) {
        DevicePixels(painter).vertical(from.y(), to.y(), 0, width, color);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, width));
        painter.drawLine(from, to);
    }
}

}  // namespace qb::qt
