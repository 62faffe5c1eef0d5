// The picture behind the main window's Main Controls page: a quiet grey ground, darker at
// the foot, with the two directions of a transfer run drawn faintly at its sides.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/qt/ArtPainters.h"

namespace qb::qt::art {

namespace {

void faintArrow(QPainter& painter, qreal x, qreal top, qreal bottom, bool down) {
    QPainterPath path;
    const qreal tip = down ? bottom : top;
    const qreal base = down ? bottom - 9 : top + 9;
    const qreal start = down ? top : bottom;
    path.moveTo(x - 2.5, start);
    path.lineTo(x - 2.5, base);
    path.lineTo(x - 7, base);
    path.lineTo(x, tip);
    path.lineTo(x + 7, base);
    path.lineTo(x + 2.5, base);
    path.lineTo(x + 2.5, start);
    path.closeSubpath();
    painter.drawPath(path);
}

}  // namespace

void paintControlsBackground(QPainter& painter) {
    QLinearGradient ground(0, 0, 0, 190);
    ground.setColorAt(0, QColor(0xDC, 0xDC, 0xDC));
    ground.setColorAt(1, QColor(0xB4, 0xB4, 0xB4));
    painter.fillRect(QRectF(0, 0, 230, 190), ground);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x3B, 0x5A, 40));
    faintArrow(painter, 18, 24, 166, true);
    painter.setBrush(QColor(0xC0, 0x40, 0x00, 40));
    faintArrow(painter, 212, 24, 166, false);
}

}  // namespace qb::qt::art
