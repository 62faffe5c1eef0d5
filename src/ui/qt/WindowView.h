#pragma once
// The top-level widget of one form: its caption, icon, position and size (twips on the form,
// pixels here), shown and enabled state, and a widget for each of its controls that lies in
// the client area. The user's closing, moving, resizing, activating and the Enter and Escape
// keys go back to the form.

#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/forms/Window.h"
#include "ui/qt/Coalesced.h"
#include "ui/qt/ControlWidget.h"
#include "ui/qt/QtHost.h"
#include "ui/qt/Scale.h"
#include "ui/qt/TimerBinding.h"

namespace qb::qt {

class WindowView final : public QWidget {
public:
    WindowView(Window& window, QtHost& host, Scale scale = Scale::forScreen());
    ~WindowView() override;

    Window& form() const { return window_; }
    QtHost& host() const { return host_; }
    // The client area, parent of the controls' widgets.
    QWidget& clientArea() const { return *client_; }
    // The widget drawing the control named, once it has one.
    QWidget* controlWidget(const std::string& name) const;
    // The Qt timer counting for the form's timer named, or nullptr.
    const QTimer* timer(const std::string& name) const;
    void sync();
    // False while the form is disabled (a modal window of the program is open over it).
    bool acceptsInput() const { return acceptsInput_; }
    // Runs when the form has been closed (unloaded).
    std::function<void()> onUnloaded;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Slot {
        Control* control;
        std::unique_ptr<ControlWidget> widget;
    };
    void applyFlags();
    // A dialog to the window system: modal now, or a dialog of its parent by design.
    bool isDialog() const;
    // The caption, the size and the place of the window as the form has them.
    void syncFrame();
    // Shown or hidden as the form is (loaded and visible), in front of its owner.
    void syncShown(bool loaded);
    void placeInFrontOfOwner();
    void watch(std::size_t slot);
    bool belongsOnScreen(const Control& control) const;
    void createWidget(std::size_t slot);
    void restack();
    void clickButton(bool defaultButton);
    QSize clientPixels() const;

    Window& window_;
    QtHost& host_;
    Scale scale_;
    ViewContext context_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<TimerBinding>> timers_;
    std::vector<std::function<void()>> retiredWatchers_;
    QWidget* client_ = nullptr;
    QMargins border_;
    Coalesced paint_;
    bool wasLoaded_ = false;
    bool applying_ = false;
    bool acceptsInput_ = true;
    bool closeWanted_ = false;  // closed by the user while disabled
};

}  // namespace qb::qt
