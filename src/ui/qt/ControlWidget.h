#pragma once
// A widget that draws one control of a form. It redraws from the control's state whenever
// the control says it changed, and turns the user's actions into the control's events
// (click(), userClick(), ...), always through QtHost::forward.

#include <memory>

#include "ui/forms/Controls.h"
#include "ui/forms/Window.h"
#include "ui/qt/QtHost.h"
#include "ui/qt/Scale.h"

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QRect;
class QWidget;

namespace qb::qt {

// What every control's widget needs from its window.
struct ViewContext {
    QtHost& host;
    Scale scale;
    const WindowDesign& design;
};

class ControlWidget {
public:
    ControlWidget(Control& control, const ViewContext& context);
    virtual ~ControlWidget();
    ControlWidget(const ControlWidget&) = delete;
    ControlWidget& operator=(const ControlWidget&) = delete;

    Control& control() const { return control_; }
    virtual QWidget& widget() = 0;
    // Redraws everything from the control's state.
    virtual void sync() = 0;

protected:
    const ViewContext& context() const { return context_; }
    QtHost& host() const { return context_.host; }
    // Position, size, shown, enabled, font and colours: what every widget mirrors.
    void syncFrame(QWidget& widget) const;
    QRect pixelRect(const Rect& twips) const;
    void setEnabledKeepingFocus(QWidget& widget, bool enabled) const;

private:
    Control& control_;
    ViewContext context_;
    // The widget had the focus when it was disabled (a run disables START): enabled again, it
    // takes the focus back unless the user moved it meanwhile.
    mutable bool focusParked_ = false;
};

// A click as the windows count one: the left button pressed and released over the widget.
class ClickTracker {
public:
    void press(const QMouseEvent& event);
    // True when this release completes a click.
    bool release(const QMouseEvent& event, const QRect& area);

private:
    bool pressed_ = false;
};

// Labels and pictures that act as buttons (Label::tabStop): they take the focus from the
// keyboard, show it, and Space or Enter is their click.
class KeyClicks {
public:
    explicit KeyClicks(QWidget& widget) : widget_(widget) {}
    // Takes the focus policy from the control.
    void sync(const Label& control);
    // Space or Enter on a control that takes the focus: its click runs; true when the key
    // was taken so.
    bool takeKey(QKeyEvent& event, QtHost& host, Label& control) const;
    // Draws the focus frame around the widget while it has the focus.
    void paintFocus(QPainter& painter) const;

private:
    QWidget& widget_;
};

// The widget for a control (its objectName is the control's name), a child of parent.
std::unique_ptr<ControlWidget> makeControlWidget(Control& control, const ViewContext& context,
                                                 QWidget* parent);

}  // namespace qb::qt
