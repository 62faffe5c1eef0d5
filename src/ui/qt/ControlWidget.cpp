/*
 * Mirrors a form control's state into its Qt widget and turns mouse and key input into clicks. The
 * control's change callback runs the widget's sync(), whose shared part, syncFrame, copies
 * geometry, font, colours, enabled state and texts. Focus lost through disabling is remembered
 * twice, per widget in focusParked_ and per window in a dynamic property, and enabling needs both
 * to give it back.
 */
#include "ui/qt/ControlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVariant>
#include <QWidget>

#include "ui/qt/LookStyle.h"
#include "ui/qt/Text.h"

namespace qb::qt {

ControlWidget::ControlWidget(Control& control, const ViewContext& context)
    : control_(control), context_(context) {
    // sync() is pure virtual in this class, so the first call is left to the derived constructor,
    // as in ButtonWidget.
    control_.onStateChanged = [this] { sync(); };
}

// The callback holds this, so it must go with the widget; the control has to outlive it.
ControlWidget::~ControlWidget() { control_.onStateChanged = nullptr; }

QRect ControlWidget::pixelRect(const Rect& twips) const {
    const Scale& scale = context_.scale;
    const int left = scale.pixels(twips.left);
    const int top = scale.pixels(twips.top);
    // Right and bottom edges are rounded on their own, so neighbours meet without gaps.
    return QRect(left, top, scale.pixels(twips.left + twips.width) - left,
                 scale.pixels(twips.top + twips.height) - top);
}

void ControlWidget::syncFrame(QWidget& widget) const {
    const QRect rect = pixelRect(control_.layout());
    if (widget.geometry() != rect) widget.setGeometry(rect);
    const QFont font = fontFor(context_.design, control_.look());
    if (widget.font() != font) widget.setFont(font);
    applyColors(widget, control_.look());
    setEnabledKeepingFocus(widget, control_.enabled());
    widget.setVisible(control_.visible());
    const QString name = fromCp1252(control_.accessibleName);
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
    const QString tip = fromCp1252(control_.toolTip);
    if (!tip.isEmpty() && widget.toolTip() != tip) widget.setToolTip(tip);
}

namespace {

// Where disabling a focused widget last sent the window's focus: while it is still there, the
// user has not moved it.
const char* const kFocusMovedTo = "quillbayFocusMovedTo";

}  // namespace

void ControlWidget::setEnabledKeepingFocus(QWidget& widget, bool enabled) const {
    // Repeated syncs in the same state stop here and leave focusParked_ as it was.
    if (widget.isEnabled() == enabled) return;
    QWidget* window = widget.window();
    if (!enabled) {
        // Asked before disabling, because setEnabled(false) makes Qt move the focus on.
        const bool focused = window->focusWidget() == &widget;
        widget.setEnabled(false);
        if (focused) {
            focusParked_ = true;
            window->setProperty(kFocusMovedTo, QVariant::fromValue<QObject*>(window->focusWidget()));
        }
        return;
    }
    widget.setEnabled(true);
    if (!focusParked_) return;
    focusParked_ = false;
    // Several controls are disabled in turn (a run disables START, Update, Setup ...): the
    // focus went on from one to the next, and comes back to the one the user was on.
    const QVariant movedTo = window->property(kFocusMovedTo);
    // Say START, then Update are disabled and the focus ends on Setup: both are parked and the
    // property names Setup. Enabling START finds the focus still there and takes it; Update then
    // finds no property and leaves the focus alone.
    if (!movedTo.isValid() || movedTo.value<QObject*>() != window->focusWidget() || !widget.isVisible())
        return;
    window->setProperty(kFocusMovedTo, QVariant());
    widget.setFocus(Qt::OtherFocusReason);
}

void ClickTracker::press(const QMouseEvent& event) { pressed_ = event.button() == Qt::LeftButton; }

bool ClickTracker::release(const QMouseEvent& event, const QRect& area) {
    const bool click =
        pressed_ && event.button() == Qt::LeftButton && area.contains(event.position().toPoint());
    // Cleared on every release, so one outside the area also ends the attempt.
    pressed_ = false;
    return click;
}

void KeyClicks::sync(const Label& control) {
    const Qt::FocusPolicy policy = control.tabStop ? Qt::StrongFocus : Qt::NoFocus;
    if (widget_.focusPolicy() != policy) widget_.setFocusPolicy(policy);
}

bool KeyClicks::takeKey(QKeyEvent& event, QtHost& host, Label& control) const {
    if (widget_.focusPolicy() == Qt::NoFocus || event.modifiers() != Qt::NoModifier) return false;
    if (event.key() != Qt::Key_Space && event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    event.accept();
    // The control is captured by reference and must still exist when the host runs the call.
    host.forward([&control] { control.click(); });
    return true;
}

void KeyClicks::paintFocus(QPainter& painter) const {
    if (!widget_.hasFocus()) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget_);
    focus.rect = widget_.rect().adjusted(1, 1, -1, -1);
    widget_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget_);
}

}  // namespace qb::qt
