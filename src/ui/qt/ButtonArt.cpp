// The transfer list's picture buttons: a down arrow puts the selected messages on the list,
// an up arrow takes the selected entries off it.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/qt/ArtPainters.h"

namespace qb::qt::art {

namespace {

void paintArrow(QPainter& painter, bool down, QColor light, QColor dark) {
    QPainterPath path;
    path.moveTo(12, 4);
    path.lineTo(20, 4);
    path.lineTo(20, 15);
    path.lineTo(27, 15);
    path.lineTo(16, 28);
    path.lineTo(5, 15);
    path.lineTo(12, 15);
    path.closeSubpath();
    painter.save();
    if (!down) {
        // The same arrow turned upside down.
        painter.translate(0, 32);
        painter.scale(1, -1);
    }
    QLinearGradient fill(5, 0, 27, 0);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    painter.setPen(QPen(dark.darker(140), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace

void paintAddArrow(QPainter& painter) {
    paintArrow(painter, true, QColor(0x5C, 0x8C, 0xBC), QColor::fromRgb(kNavy));
}

void paintRemoveArrow(QPainter& painter) {
    paintArrow(painter, false, QColor(0xE8, 0x80, 0x48), QColor::fromRgb(kOrange));
}

}  // namespace qb::qt::art
