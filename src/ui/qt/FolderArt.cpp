// The folder tree's pictures: a closed folder, an open folder, and a letter for a folder
// that holds mail but no folders.

#include <QPainter>
#include <QPainterPath>

#include "ui/qt/ArtPainters.h"

namespace qb::qt::art {

namespace {

// The lighter colour is for the front faces, the darker for what lies behind them.
const QColor kManila(0xF0, 0xCC, 0x6A);
const QColor kManilaDark(0xD4, 0xA8, 0x3E);
const QColor kFolderEdge(0x80, 0x62, 0x1A);

}  // namespace

// Coordinates end in .5 so that the one-unit pen covers whole units: a line at 1.5 fills 1 to 2.
// Pen and brush stay changed for the caller.
void paintClosedFolder(QPainter& painter) {
    painter.setPen(QPen(kFolderEdge, 1));
    painter.setBrush(kManilaDark);
    QPainterPath tab;
    tab.moveTo(1.5, 4.5);
    tab.lineTo(6, 4.5);
    tab.lineTo(7.5, 3);
    tab.lineTo(1.5, 3);
    tab.closeSubpath();
    painter.drawPath(tab);
    painter.setBrush(kManila);
    // Drawn after the tab, whose lower edge lies on the same line at 4.5.
    painter.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void paintOpenFolder(QPainter& painter) {
    painter.setPen(QPen(kFolderEdge, 1));
    painter.setBrush(kManilaDark);
    // Painted back to front: the back, a white sheet that sticks out one unit above it, then the
    // slanted front over both.
    painter.drawRect(QRectF(1.5, 3.5, 11, 10));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3.5, 2.5, 8, 6));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15, 7.5);
    front.lineTo(12.5, 13.5);
    front.closeSubpath();
    painter.setBrush(kManila);
    painter.drawPath(front);
}

void paintLeaf(QPainter& painter) {
    painter.setPen(QPen(QColor::fromRgb(kNavy), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    QPainterPath flap;
    flap.moveTo(1.5, 3.5);
    flap.lineTo(8, 8.5);
    flap.lineTo(14.5, 3.5);
    // The flap stays an open path and is only stroked: its upper side is the box's own edge.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
}

}  // namespace qb::qt::art
