#pragma once
// Frame lines on whole device pixels: at a scale such as 1.5 a line one pixel wide falls across
// a pixel boundary and comes out one or two pixels thick. These draw each line with the same
// whole number of device pixels, its edge on the nearest pixel boundary.

#include <QColor>
#include <QRectF>

class QPainter;

namespace qb::qt {

class DevicePixels {
public:
    explicit DevicePixels(QPainter& painter);
    // The device pixels a line of this many logical pixels is drawn with (at least one).
    int lineWidth(int logicalWidth) const;
    // A horizontal line of the given width whose top (or, with fromBottom, bottom) edge lies at
    // y, from x1 to x2; logical coordinates.
    void horizontal(double x1, double x2, double y, int width, const QColor& color, bool fromBottom = false);
    // A vertical line whose left (or, with fromRight, right) edge lies at x, from y1 to y2.
    void vertical(double y1, double y2, double x, int width, const QColor& color, bool fromRight = false);
    // The four sides of the rectangle, inside it.
    void frame(const QRectF& rect, int width, const QColor& color);

private:
    // Device coordinate of a logical one, snapped to a pixel boundary, and back.
    double snapX(double x) const;
    double snapY(double y) const;
    QPainter& painter_;
    double ratio_;
    double originX_, originY_;
};

}  // namespace qb::qt
