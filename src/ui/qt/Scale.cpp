/*
 * Converts between twips and whole pixels at one fixed dpi.
 */
#include "ui/qt/Scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qb::qt {

// Zero or a negative dpi becomes 96, so twips() never divides by zero.
Scale::Scale(double logicalDpi) : dpi_(logicalDpi > 0 ? logicalDpi : 96.0) {}

Scale Scale::forScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return Scale(screen ? screen->logicalDotsPerInch() : 96.0);
}

int Scale::pixels(int twips) const { return static_cast<int>(std::lround(twips * dpi_ / 1440.0)); }

// Rounding makes round trips inexact: at 96 dpi 100 twips give 7 pixels, and those give 105 twips.
int Scale::twips(int pixels) const { return static_cast<int>(std::lround(pixels * 1440.0 / dpi_)); }

}  // namespace qb::qt
