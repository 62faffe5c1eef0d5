// The program's icon: a letter crossing onto a hand-held organiser. The same drawing is kept
// as share/icons/.../quillbay.svg for the desktop's menus.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/qt/ArtPainters.h"

namespace qb::qt::art {

namespace {

// The result is opaque: the top byte of the value is not used as alpha.
QColor rgb(unsigned value) { return QColor::fromRgb(value); }

}  // namespace

// Painted in the 64-unit square that the logo and banner scale from; the painter's state is
// restored at the end.
void paintHandheld(QPainter& painter) {
    painter.save();
    QLinearGradient body(26, 6, 58, 60);
    body.setColorAt(0, rgb(0x9BA5B0));
    body.setColorAt(1, rgb(0x6B7580));
    painter.setPen(QPen(rgb(0x2E3640), 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(26, 5, 32, 55), 5, 5);

    painter.setPen(QPen(rgb(0x4A5A3A), 1));
    painter.setBrush(rgb(kScreen));
    painter.drawRoundedRect(QRectF(30, 10, 24, 31), 2, 2);
    // A memo on the screen.
    painter.setPen(QPen(rgb(0x5B6B4B), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 16 + i * 5.5;
        // Odd lines are shorter: the lines lie at 16, 21.5, 27 and 32.5 and end at 50, 46, 50 and
        // 46.
        painter.drawLine(QPointF(34, y), QPointF(i % 2 ? 46 : 50, y));
    }

    painter.setPen(QPen(rgb(0x2E3640), 1));
    painter.setBrush(rgb(0xD8DCE0));
    // Centres 6.33 apart with a radius of 2.6 leave about 1.1 between neighbours, before the
    // outline is added.
    for (int i = 0; i < 4; ++i) painter.drawEllipse(QPointF(32.5 + i * 6.33, 50.5), 2.6, 2.6);
    painter.restore();
}

void paintEnvelope(QPainter& painter) {
    painter.save();
    // Reaches from 3 to 34 across, so it covers the left 8 units of the organiser's body, which
    // starts at 26. The flap is measured from this box and moves with it: its tip is at 18.5, 39.
    const QRectF letter(3, 27, 31, 21);
    painter.setPen(QPen(rgb(kNavy), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawRect(letter);
    QPainterPath flap;
    flap.moveTo(letter.topLeft());
    flap.lineTo(letter.center().x(), letter.top() + 12);
    flap.lineTo(letter.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    painter.restore();
}

void paintAppIcon(QPainter& painter) {
    // The order makes the overlap: the organiser lies below the letter, and the arrow comes on top
    // of both.
    paintHandheld(painter);
    paintEnvelope(painter);
    // The way the letter goes: an arc over onto the organiser's screen.
    painter.save();
    QPainterPath arc;
    arc.moveTo(9, 22);
    // The arc ends at 30, 9, inside the arrow head, so that no gap shows between them.
    arc.cubicTo(11, 10, 21, 6, 30, 9);
    painter.setPen(QPen(rgb(kOrange), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);
    QPainterPath head;
    head.moveTo(33, 10);
    head.lineTo(26, 4.5);
    head.lineTo(26.5, 13);
    head.closeSubpath();
    // No outline: the pen of 2.6 units would make the head bigger and blunt its tip.
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(kOrange));
    painter.drawPath(head);
    painter.restore();
}

}  // namespace qb::qt::art
