/*
 * Draws straight lines as filled rectangles with edges and thickness in whole device pixels. Scale
 * and origin are read from the painter once, at construction, so its transform must not change
 * while the object is in use.
 */
#include "ui/qt/DevicePixels.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qb::qt {

DevicePixels::DevicePixels(QPainter& painter) : painter_(painter) {
    // The painter's own map to the device says both the scale and where the widget starts on
    // the device, fraction included (a widget at 7 logical pixels starts at 10.5 at 1.5).
    const QTransform toDevice = painter.deviceTransform();
    // The horizontal scale serves both axes; a zero or negative one becomes 1.0, as the snapping
    // divides by it.
    ratio_ = toDevice.m11() > 0 ? toDevice.m11() : 1.0;
    originX_ = toDevice.dx();
    originY_ = toDevice.dy();
}

int DevicePixels::lineWidth(int logicalWidth) const {
    // At 1.5 one logical pixel becomes 2 device pixels, at 1.25 it stays 1.
    return std::max(1, static_cast<int>(std::lround(std::max(1, logicalWidth) * ratio_)));
}

// With ratio 1.5 and origin 10.5, x = 2 lies at 13.5 on the device, snaps to 14 and returns as
// 2.33.
double DevicePixels::snapX(double x) const { return (std::round(x * ratio_ + originX_) - originX_) / ratio_; }

double DevicePixels::snapY(double y) const { return (std::round(y * ratio_ + originY_) - originY_) / ratio_; }

void DevicePixels::horizontal(double x1, double x2, double y, int width, const QColor& color,
                              bool fromBottom) {
    const double thick = lineWidth(width) / ratio_;
    const double edge = snapY(y);
    const double top = fromBottom ? edge - thick : edge;
    // The ends may come in either order.
    const double left = snapX(std::min(x1, x2));
    const double right = snapX(std::max(x1, x2));
    painter_.fillRect(QRectF(left, top, right - left, thick), color);
}

void DevicePixels::vertical(double y1, double y2, double x, int width, const QColor& color, bool fromRight) {
    const double thick = lineWidth(width) / ratio_;
    const double edge = snapX(x);
    const double left = fromRight ? edge - thick : edge;
    const double top = snapY(std::min(y1, y2));
    const double bottom = snapY(std::max(y1, y2));
    painter_.fillRect(QRectF(left, top, thick, bottom - top), color);
}

void DevicePixels::frame(const QRectF& rect, int width, const QColor& color) {
    horizontal(rect.left(), rect.right(), rect.top(), width, color);
    // The far sides grow inwards from their edge, which keeps the frame within the snapped
    // rectangle.
    horizontal(rect.left(), rect.right(), rect.bottom(), width, color, true);
    vertical(rect.top(), rect.bottom(), rect.left(), width, color);
    vertical(rect.top(), rect.bottom(), rect.right(), width, color, true);
}

}  // namespace qb::qt
