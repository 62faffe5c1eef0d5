#pragma once
// Colours and fonts of the forms' looks, as Qt values.

#include <QColor>
#include <QFont>
#include <cstdint>

#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"

class QWidget;

namespace qb::qt {

QColor toColor(std::uint32_t rgb);
Qt::Alignment toAlignment(Align align);

// The window's design font, or the control's own family and size where its look names one,
// in the control's weight. The design fonts have stand-ins on the desktop: MS Sans Serif is
// the desktop's sans-serif, Courier New a monospace font, Arial a sans-serif.
QFont fontFor(const WindowDesign& window, const Look& look);
QFont windowFont(const WindowDesign& window);

// Fills the widget with the look's background (none when transparent) and text colour.
void applyColors(QWidget& widget, const Look& look);

}  // namespace qb::qt
