// The desktop tests' main: one QApplication on the X display that scripts/desktop-session
// starts, with a window manager on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "XDesktop.h"

int main(int argc, char** argv) {
    // What these tests look at exists only on a real display.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!qb::test::desktop::windowManagerRunning()) {
        std::fputs(
            "test_qt_desktop needs an X display with a window manager: run it through "
            "scripts/desktop-session\n",
            stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
