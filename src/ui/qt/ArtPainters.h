#pragma once
// The painters behind Art.h. Each draws in its own design size (in pixels of the design);
// paintArt scales it to the target.

class QPainter;

namespace qb::qt::art {

// Colours shared by all pictures, so that they read as one set.
inline constexpr unsigned kNavy = 0x1F3B5A;
inline constexpr unsigned kSteel = 0x4F7393;
inline constexpr unsigned kOrange = 0xC04000;
inline constexpr unsigned kScreen = 0xC9D6B5;

void paintAppIcon(QPainter& painter);             // 64 x 64
void paintLogo(QPainter& painter);                // 417 x 147
void paintBanner(QPainter& painter);              // 230 x 53
void paintControlsBackground(QPainter& painter);  // 230 x 190
void paintAddArrow(QPainter& painter);            // 32 x 32
void paintRemoveArrow(QPainter& painter);         // 32 x 32
void paintClosedFolder(QPainter& painter);        // 16 x 16
void paintOpenFolder(QPainter& painter);          // 16 x 16
void paintLeaf(QPainter& painter);                // 16 x 16

// Pieces used by more than one picture, in the icon's 64 x 64 grid.
void paintHandheld(QPainter& painter);
void paintEnvelope(QPainter& painter);

}  // namespace qb::qt::art
