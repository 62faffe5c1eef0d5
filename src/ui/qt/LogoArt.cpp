// The About window's logo and the banner of the main window's Pilot Settings page.

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include "ui/qt/ArtPainters.h"

namespace qb::qt::art {

namespace {

QColor rgb(unsigned value) { return QColor::fromRgb(value); }

// The size is cut to whole pixels, and letters are set 2 percent wider than normal.
QFont wordmarkFont(qreal pixelSize) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 102);
    return font;
}

}  // namespace

void paintLogo(QPainter& painter) {
    painter.fillRect(QRectF(0, 0, 417, 147), Qt::white);
    // The icon, large, on the left.
    painter.save();
    // Moved, then scaled: the 64-unit icon becomes 120 units wide, from 14 to 134 across and 12 to
    // 132 down, clear of the text at 150. The restore lets the text be placed in unscaled units.
    painter.translate(14, 12);
    painter.scale(120.0 / 64.0, 120.0 / 64.0);
    paintAppIcon(painter);
    painter.restore();

    painter.setFont(wordmarkFont(46));
    painter.setPen(rgb(kNavy));
    painter.drawText(QRectF(150, 18, 262, 62), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillbay"));
    // The rule fills 84 to 87, between the name's box, which ends at 80, and the line below, which
    // starts at 90.
    painter.fillRect(QRectF(152, 84, 222, 3), rgb(kOrange));

    // Built here because wordmarkFont would make it bold.
    QFont small(QStringLiteral("Sans Serif"));
    small.setStyleHint(QFont::SansSerif);
    small.setPixelSize(12);
    painter.setFont(small);
    painter.setPen(rgb(0x505860));
    painter.drawText(QRectF(152, 90, 250, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("AOL mail  \u2194  Pilot Memo Pad"));
}

void paintBanner(QPainter& painter) {
    // The gradient runs from corner to corner, so the colours change diagonally.
    QLinearGradient sky(0, 0, 230, 53);
    sky.setColorAt(0, rgb(kNavy));
    sky.setColorAt(1, rgb(kSteel));
    painter.fillRect(QRectF(0, 0, 230, 53), sky);
    // Painted after the gradient, over its top two units.
    painter.fillRect(QRectF(0, 0, 230, 2), rgb(kOrange));

    painter.setFont(wordmarkFont(17));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(9, 5, 150, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillbay"));

    // The icon on a light disc at the right.
    painter.save();
    painter.setPen(Qt::NoPen);
    // Slightly see-through, so the gradient tints the disc.
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawEllipse(QPointF(203, 27.5), 22, 22);
    // Centres the icon on the disc: 38 units from 184 and from 8.5 have their middle at 203, 27.5.
    // Change the two together.
    painter.translate(184, 8.5);
    painter.scale(38.0 / 64.0, 38.0 / 64.0);
    paintAppIcon(painter);
    painter.restore();
}

}  // namespace qb::qt::art
