/*
 * Looks up pictures by name in one table that pairs each painter function with the size it draws
 * in. Pixmaps and icons are made through paintArt, which maps that design size onto the target, so
 * a painter never needs to know the final scale. An unknown name gives a transparent pixmap, not
 * an error.
 */
#include "ui/qt/Art.h"

#include <QPainter>
#include <QRectF>
#include <map>

#include "ui/qt/ArtPainters.h"

namespace qb::qt {

namespace {

struct ArtEntry {
    QSizeF designSize;
    void (*paint)(QPainter&);
};

const std::map<std::string, ArtEntry>& catalogue() {
    static const std::map<std::string, ArtEntry> entries{
        {kArtAppIcon, {{64, 64}, art::paintAppIcon}},
        {kArtLogo, {{417, 147}, art::paintLogo}},
        {kArtPilotSettingsBanner, {{230, 53}, art::paintBanner}},
        {kArtMainControlsBackground, {{230, 190}, art::paintControlsBackground}},
        {kArtAddToTransfer, {{32, 32}, art::paintAddArrow}},
        {kArtRemoveFromTransfer, {{32, 32}, art::paintRemoveArrow}},
        {"folder-closed", {{16, 16}, art::paintClosedFolder}},
        {"folder-open", {{16, 16}, art::paintOpenFolder}},
        {"folder-leaf", {{16, 16}, art::paintLeaf}},
    };
    return entries;
}

}  // namespace

bool hasArt(const std::string& name) { return catalogue().count(name) != 0; }

void paintArt(QPainter& painter, const std::string& name, const QRectF& target) {
    const auto found = catalogue().find(name);
    if (found == catalogue().end() || target.isEmpty()) return;
    const ArtEntry& entry = found->second;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The clip is set before the translation because the target is in the caller's coordinates.
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    // Each axis scales by itself, so proportions can change: the 417 x 147 logo in an 834 x 147
    // target is drawn at 2 across and 1 down.
    painter.scale(target.width() / entry.designSize.width(), target.height() / entry.designSize.height());
    entry.paint(painter);
    painter.restore();
}

QPixmap artPixmap(const std::string& name, QSize size, qreal devicePixelRatio) {
    // The pixmap holds device pixels while the painter below works in logical ones: size 16 at
    // ratio 1.5 gives 24 pixels, still painted as 16.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintArt(painter, name, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon artIcon(const std::string& name) {
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(artPixmap(name, QSize(side, side)));
    return icon;
}

QIcon outlineIcon(OutlinePicture picture) {
    // Made on the first call and then kept, as a QPixmap needs the running QGuiApplication.
    static const QIcon closed = artIcon("folder-closed");
    static const QIcon open = artIcon("folder-open");
    static const QIcon leaf = artIcon("folder-leaf");
    switch (picture) {
        case OutlinePicture::Closed: return closed;
        case OutlinePicture::Open: return open;
        case OutlinePicture::Leaf: break;
    }
    return leaf;
}

}  // namespace qb::qt
