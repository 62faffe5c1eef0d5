#pragma once
// The four windows of the program on the desktop: a view for the main window, the Setup
// dialog, the viewer and the About window. When the main window has closed, the program's
// event loop ends.

#include <memory>
#include <string>

#include "ui/forms/Hub.h"
#include "ui/qt/QtHost.h"
#include "ui/qt/WindowView.h"

namespace qb::qt {

class HubViews {
public:
    HubViews(Hub& hub, QtHost& host, Scale scale = Scale::forScreen());

    WindowView& mainWindow() { return *main_; }
    WindowView& setupDialog() { return *setup_; }
    WindowView& viewer() { return *viewer_; }
    WindowView& about() { return *about_; }
    // The view of the form named ("Form5"), or nullptr.
    WindowView* view(const std::string& formName);

private:
    std::unique_ptr<WindowView> main_;
    std::unique_ptr<WindowView> setup_;
    std::unique_ptr<WindowView> viewer_;
    std::unique_ptr<WindowView> about_;
};

}  // namespace qb::qt
