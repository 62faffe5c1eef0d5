#include "ui/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "ui/qt/ControlWidget.h"
#include "ui/qt/Text.h"
#include "ui/qt/WindowView.h"

namespace qb::qt {

namespace {

QAccessible::Role roleOf(const Control& control) {
    switch (control.accessibleRole) {
        case AccessibleRole::PageTab: return QAccessible::PageTab;
        // A button that can be checked: the desktop's bridge makes it a toggle button.
        case AccessibleRole::ToggleButton: return QAccessible::Button;
        case AccessibleRole::StatusLine: return QAccessible::StatusBar;
        case AccessibleRole::Graphic: return QAccessible::Graphic;
        case AccessibleRole::ByKind: break;
    }
    return control.kind() == ControlKind::ComboBox ? QAccessible::ComboBox : QAccessible::NoRole;
}

// A control whose kind Qt's own interface does not tell right: named by the control (a drop-down
// by its label, not by its value), with the role and the state the control has.
class ControlAccessible final : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* widget, Control& control, QAccessible::Role role)
        : QAccessibleWidget(widget, role), control_(control) {
        if (qobject_cast<QComboBox*>(widget))
            addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        auto* combo = qobject_cast<QComboBox*>(widget());
        auto* label = qobject_cast<QLabel*>(widget());
        switch (t) {
            case QAccessible::Name: {
                // The status line is its text; everything else its name, else its caption.
                if (role() == QAccessible::StatusBar && label) return label->text();
                QString name = fromCp1252(control_.accessibleName);
                if (!name.isEmpty()) return name;
                if (label) return label->text();
                break;
            }
            case QAccessible::Value:
                if (combo) return combo->currentText();
                break;
            case QAccessible::Description:
                if (!control_.toolTip.empty()) return fromCp1252(control_.toolTip);
                // A switch says what it is set to: its caption.
                if (role() == QAccessible::Button && label) return label->text();
                break;
            default: break;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const bool on = control_.accessibleOn && control_.accessibleOn();
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            s.selected = on;
        } else if (control_.accessibleRole == AccessibleRole::ToggleButton) {
            s.checkable = true;
            s.checked = on;
            s.pressed = on;
        }
        if (qobject_cast<QComboBox*>(widget())) s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<QComboBox*>(widget())) names.prepend(showMenuAction());
        if (control_.accessibleRole == AccessibleRole::PageTab ||
            control_.accessibleRole == AccessibleRole::ToggleButton)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        auto* combo = qobject_cast<QComboBox*>(widget());
        if (combo && action == showMenuAction()) {
            combo->showPopup();
            return;
        }
        if (action == pressAction()) {
            // As Space on the focused label: its click.
            auto* target = dynamic_cast<Label*>(&control_);
            auto* view = dynamic_cast<WindowView*>(widget()->window());
            if (target && view) view->host().forward([target] { target->click(); });
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    Control& control_;
};

// A window: a frame, or a dialog where the window system is told it is one, named by its
// caption or, without one, by the name the form gives it.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(WindowView* view)
        : QAccessibleWidget(view,
                            view->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window),
          view_(view) {}

    QAccessible::Role role() const override {
        return view_->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString caption = view_->windowTitle();
            return caption.isEmpty() ? fromCp1252(view_->form().accessibleName) : caption;
        }
        return QAccessibleWidget::text(t);
    }

private:
    WindowView* view_;
};

QAccessibleInterface* interfaceFor(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* view = dynamic_cast<WindowView*>(widget)) return new WindowAccessible(view);
    auto* controlWidget = dynamic_cast<ControlWidget*>(widget);
    if (!controlWidget) return nullptr;
    Control& control = controlWidget->control();
    const QAccessible::Role role = roleOf(control);
    if (role == QAccessible::NoRole) return nullptr;
    return new ControlAccessible(widget, control, role);
}

}  // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}

void announceStateChange(QWidget& widget) {
    QAccessible::State changed;
    changed.selected = true;
    changed.checked = true;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace qb::qt
