#pragma once
// The program's pictures, drawn in code so that they stay sharp at any scale: the page
// pictures of the main window, the About logo, the transfer list's arrow buttons, the
// folder tree's pictures and the window icon. Looks name them ("logo").

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string>

#include "ui/forms/Controls.h"

class QPainter;
class QRectF;

namespace qb::qt {

// Names the looks use.
inline constexpr const char* kArtLogo = "logo";
inline constexpr const char* kArtPilotSettingsBanner = "pilot-settings-banner";
inline constexpr const char* kArtMainControlsBackground = "main-controls-background";
inline constexpr const char* kArtAddToTransfer = "add-to-transfer";
inline constexpr const char* kArtRemoveFromTransfer = "remove-from-transfer";
inline constexpr const char* kArtAppIcon = "quillbay";

// True when the art is known.
bool hasArt(const std::string& name);
// Paints the art into the rectangle (scaled to fill it); unknown names paint nothing.
void paintArt(QPainter& painter, const std::string& name, const QRectF& target);
// The art at a pixel size, for the device pixel ratio given.
QPixmap artPixmap(const std::string& name, QSize size, qreal devicePixelRatio = 1.0);
// An icon of the art at the usual icon sizes.
QIcon artIcon(const std::string& name);
// The folder tree's pictures.
QIcon outlineIcon(OutlinePicture picture);

}  // namespace qb::qt
