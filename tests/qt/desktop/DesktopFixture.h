#pragma once
// The hub's windows on the X desktop with its window manager, and what the window manager
// makes of them; the waits are on conditions, each with a limit.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "../HubFixture.h"
#include "XDesktop.h"

namespace qb::test {

class DesktopFixture : public HubFixture {
public:
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }
    // The window's X window now (QWidget::winId() can lag behind a window that was made anew).
    static desktop::WindowId idOf(const QWidget& window) {
        const QWindow* handle = window.windowHandle();
        return handle ? static_cast<desktop::WindowId>(handle->winId()) : 0;
    }
    // Whether the window manager stacks upper above lower.
    static bool stackedAbove(const QWidget& upper, const QWidget& lower) {
        const std::vector<desktop::WindowId> order = desktop::stackingOrder();
        const auto up = std::find(order.begin(), order.end(), idOf(upper));
        const auto low = std::find(order.begin(), order.end(), idOf(lower));
        return up != order.end() && low != order.end() && up > low;
    }
    static bool focused(const QWidget& window) { return desktop::activeWindow() == idOf(window); }
    // A person's click on the window at the point (its own pixels).
    static void clickAt(const QWidget& window, QPoint point) { desktop::click(window.mapToGlobal(point)); }
    // Shown, mapped and framed by the window manager.
    static bool managed(QWidget& window) {
        return QTest::qWaitForWindowExposed(&window) && waitFor([&window] {
                   const std::vector<desktop::WindowId> order = desktop::stackingOrder();
                   return std::find(order.begin(), order.end(), idOf(window)) != order.end();
               });
    }
};

}  // namespace qb::test
