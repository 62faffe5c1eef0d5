#pragma once
// The four windows drawn by the real views over a plain hub (the windows' own handling, no
// operations), with a desktop host whose end of the program is recorded, not acted on.

#include <gtest/gtest.h>

#include <optional>

#include "GuiDriver.h"
#include "shell/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/forms/Hub.h"
#include "ui/qt/HubViews.h"
#include "ui/qt/QtHost.h"

namespace qb::test {

class HubFixture : public testing::Test {
protected:
    HubFixture() {
        host.exitEventLoops = [this](int status) { exitedWith = status; };
    }

    // The widget of a control of the window named.
    template <class T = QWidget>
    T* widget(qt::WindowView& view, const char* name) {
        return findNamed<T>(view, QString::fromLatin1(name));
    }
    qt::WindowView& main() { return views.mainWindow(); }
    // Whether the control named has a widget and it shows (a control hidden from the start
    // has no widget until it first shows).
    bool shown(qt::WindowView& view, const char* name) {
        QWidget* w = widget(view, name);
        return w && w->isVisible();
    }

    TempDir dir;
    Settings settings{dir / "quillbay.ini"};
    qt::QtHost host;
    Hub hub{host, settings};
    qt::HubViews views{hub, host, qt::Scale(96)};
    std::optional<int> exitedWith;
};

}  // namespace qb::test
