#pragma once
// The X desktop as the window manager keeps it, for the tests that need a real one (stacking,
// focus, frames): which windows lie over which, which has the focus, which belongs to which,
// and clicks that go through the X server as a person's do, so that the window manager
// handles them. X headers stay in XDesktop.cpp; window ids are QWidget::winId() values.

#include <QPoint>
#include <string>
#include <vector>

namespace qb::test::desktop {

using WindowId = unsigned long;

// True when $DISPLAY names a server and a window manager that follows the desktop
// conventions runs on it.
bool windowManagerRunning();
// The managed windows from the bottom to the top.
std::vector<WindowId> stackingOrder();
// The window the window manager gave the focus to (0: none).
WindowId activeWindow();
// The window this one is a transient child of (0: none).
WindowId transientFor(WindowId window);
// The window's type as the window manager reads it (_NET_WM_WINDOW_TYPE): "DIALOG", "NORMAL" ...
std::string windowType(WindowId window);
// Whether the window asks the window manager for a minimise function of its own (the functions
// of _MOTIF_WM_HINTS; a window without the hint leaves it to the window manager: true).
bool minimisable(WindowId window);
// Moves the pointer to the point (screen pixels) and clicks the left button there.
void click(QPoint point);

}  // namespace qb::test::desktop
