#include "ui/qt/WindowView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "ui/qt/Accessibility.h"
#include "ui/qt/Art.h"
#include "ui/qt/LookStyle.h"

namespace qb::qt {

namespace {

// Drops the user's input to windows whose form is disabled (one filter for the program).
class InputGuard final : public QObject {
public:
    static void install() {
        static InputGuard* guard = nullptr;
        if (guard || !QCoreApplication::instance()) return;
        guard = new InputGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(guard);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ContextMenu:
            case QEvent::Shortcut:
            case QEvent::InputMethod: break;
            default: return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* view = widget ? dynamic_cast<WindowView*>(widget->window()) : nullptr;
        return view && !view->acceptsInput();
    }

private:
    using QObject::QObject;
};

}  // namespace

WindowView::WindowView(Window& window, QtHost& host, Scale scale)
    : QWidget(nullptr, Qt::Window),
      window_(window),
      host_(host),
      scale_(scale),
      context_{host, scale, window.design()},
      paint_(this, [this] { host_.forward([this] { window_.paint(); }); }) {
    setObjectName(QString::fromStdString(window.name()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    InputGuard::install();
    installAccessibility();
    const WindowDesign& design = window.design();
    setFont(windowFont(design));
    if (!design.icon.empty()) setWindowIcon(artIcon(design.icon));
    applyFlags();
    // Without a title bar the window system draws no border: the window draws its own
    // around the client area.
    if (!design.titleBar && design.border != BorderStyle::None) {
        border_ = QMargins(scale_.pixels(design.frameWidth / 2), scale_.pixels(design.frameHeight / 2),
                           scale_.pixels(design.frameWidth / 2), scale_.pixels(design.frameHeight / 2));
    }
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));
    if (!design.systemBackground) {
        QPalette palette = client_->palette();
        palette.setColor(QPalette::Window, toColor(design.backColor));
        client_->setPalette(palette);
        client_->setAutoFillBackground(true);
    }

    for (Control* control : window.controls()) slots_.push_back({control, nullptr});
    for (std::size_t i = 0; i < slots_.size(); ++i) watch(i);
    for (Timer* timer : window.timers()) {
        timers_.push_back(std::make_unique<TimerBinding>(*timer, host, [this] { return window_.loaded(); }));
    }

    window_.onStateChanged = [this] { sync(); };
    host_.registerWindow(window.name(), this);
    sync();
}

WindowView::~WindowView() {
    window_.onStateChanged = nullptr;
    host_.unregisterWindow(window_.name());
    for (Slot& slot : slots_) {
        if (!slot.widget) slot.control->onStateChanged = nullptr;
    }
}

void WindowView::applyFlags() {
    const WindowDesign& design = window_.design();
    // A modal window is a dialog to the window system: only dialogs carry the link to the
    // window they belong to. Topmost, once given, stays with the window while it is open.
    Qt::WindowFlags flags = isDialog() ? Qt::Dialog : Qt::Window;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) flags |= Qt::WindowStaysOnTopHint;
    if (!design.titleBar) {
        flags |= Qt::FramelessWindowHint;
    } else if (design.border != BorderStyle::Sizable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (design.minButton) flags |= Qt::WindowMinimizeButtonHint;
        if (design.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
}

bool WindowView::isDialog() const { return window_.modal() || window_.dialogOfParent; }

bool WindowView::belongsOnScreen(const Control& control) const {
    if (!control.visible() || control.coveredByDesign) return false;
    const Rect& r = control.layout();
    // Working controls parked right of the client area never get a widget.
    return r.left <= window_.clientWidth() && r.top <= window_.clientHeight() && r.left + r.width >= 0 &&
           r.top + r.height >= 0;
}

void WindowView::watch(std::size_t slot) {
    Control& control = *slots_[slot].control;
    if (belongsOnScreen(control)) {
        createWidget(slot);
        return;
    }
    control.onStateChanged = [this, slot] {
        if (!slots_[slot].widget && belongsOnScreen(*slots_[slot].control)) createWidget(slot);
    };
}

void WindowView::createWidget(std::size_t slot) {
    // The watcher that asks for the widget may be running right now: keep it alive.
    Control& control = *slots_[slot].control;
    if (control.onStateChanged) retiredWatchers_.push_back(std::move(control.onStateChanged));
    slots_[slot].widget = makeControlWidget(control, context_, client_);
    restack();
}

void WindowView::restack() {
    // Later controls lie over earlier ones. Tab follows the same order, the order the window
    // lists its controls in, whenever each widget was made.
    QWidget* previous = nullptr;
    for (Slot& slot : slots_) {
        if (!slot.widget) continue;
        QWidget& widget = slot.widget->widget();
        widget.raise();
        if (previous) QWidget::setTabOrder(previous, &widget);
        previous = &widget;
        // The label that names a control is its buddy: screen readers read the two together.
        if (const Label* label = slot.control->label) {
            if (auto* labelWidget = qobject_cast<QLabel*>(controlWidget(label->name())))
                labelWidget->setBuddy(&widget);
        }
    }
}

QWidget* WindowView::controlWidget(const std::string& name) const {
    for (const Slot& slot : slots_) {
        if (slot.control->name() == name && slot.widget) return &slot.widget->widget();
    }
    return nullptr;
}

const QTimer* WindowView::timer(const std::string& name) const {
    for (const auto& binding : timers_) {
        if (binding->qtTimer().objectName().toStdString() == name) return &binding->qtTimer();
    }
    return nullptr;
}

void WindowView::syncFrame() {
    const QString caption = QString::fromStdString(window_.caption());
    if (windowTitle() != caption) setWindowTitle(caption);
    const QSize outer = clientPixels().grownBy(border_);
    if (window_.design().border == BorderStyle::Sizable) {
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (size() != outer) resize(outer);
    } else if (size() != outer || minimumSize() != outer) {
        setFixedSize(outer);
    }
    client_->setGeometry(rect().marginsRemoved(border_));
    const QPoint position(scale_.pixels(window_.left()), scale_.pixels(window_.top()));
    if (pos() != position) move(position);
    // A window shown again is mapped with its frame where its client area should be (Qt hands
    // the window system the client's corner as the frame's): the window itself is told where
    // its frame goes.
    if (!isVisible() && windowHandle() && windowHandle()->handle())
        windowHandle()->setFramePosition(position);
}

void WindowView::syncShown(bool loaded) {
    // Once the program has ended its windows stay closed, whatever the forms still do.
    const bool shown = loaded && window_.visible() && !host_.endStatus();
    if (shown) placeInFrontOfOwner();
    if (shown && !isVisible()) {
        show();
        raise();
        activateWindow();
    } else if (!shown && isVisible()) {
        hide();
    }
}

void WindowView::sync() {
    applying_ = true;
    syncFrame();
    // A disabled window takes no input but keeps its look, as the desktop shows a window
    // behind a modal one.
    acceptsInput_ = window_.enabled();

    const bool loaded = window_.loaded();
    const bool unloaded = wasLoaded_ && !loaded;
    if (loaded != wasLoaded_) {
        for (auto& timer : timers_) timer->sync();
    }
    if (unloaded) host_.clearTopmost(window_.name());
    wasLoaded_ = loaded;
    syncShown(loaded);
    // The user closed this window while a modal window was open over it: now that the modal
    // run has returned, the close goes ahead.
    if (closeWanted_ && acceptsInput_ && loaded) {
        closeWanted_ = false;
        QTimer::singleShot(0, this, [this] { host_.forward([this] { window_.close(); }); });
    }
    // A control may have come into the client area with a new size.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].widget && belongsOnScreen(*slots_[i].control)) createWidget(i);
    }
    applying_ = false;
    host_.windowStateChanged();
    if (unloaded && onUnloaded) onUnloaded();
}

void WindowView::placeInFrontOfOwner() {
    // A modal window is a transient child of the window it disables, so the window manager
    // keeps it in front of that one (a click on the disabled window cannot bury it) and
    // minimises and restores the two together.
    QWidget* owner = nullptr;
    if (isDialog() && window_.modalParent) owner = host_.window(window_.modalParent->name());
    if (owner && !owner->windowHandle()) owner->winId();
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    const Qt::WindowType type = isDialog() ? Qt::Dialog : Qt::Window;
    if (windowType() == type && windowHandle() && windowHandle()->transientParent() == ownerHandle) return;
    // The window system reads both when the window is mapped.
    if (isVisible()) hide();
    if (windowType() != type) applyFlags();
    if (!windowHandle()) create();
    windowHandle()->setTransientParent(ownerHandle);
}

void WindowView::closeEvent(QCloseEvent* event) {
    // The form decides: its close handling runs, and it hides the window when it is done.
    event->ignore();
    if (acceptsInput_) {
        host_.forward([this] { window_.close(); });
        return;
    }
    // A modal window of the program disables this one. The user still means to close it: the
    // modal windows close first, as their own close boxes would, and this one once their runs
    // have returned (the start-up may end the program instead).
    closeWanted_ = true;
    const std::vector<std::string> modal = host_.modalForms();
    for (auto name = modal.rbegin(); name != modal.rend(); ++name) {
        if (auto* view = dynamic_cast<WindowView*>(host_.window(*name))) {
            host_.forward([view] { view->form().close(); });
        }
    }
}

void WindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ || !isVisible()) return;
    // The outer corner, with the frame as the window manager says it is now: pos() can still
    // hold the frame from before the window was framed, and the client's corner taken for
    // the outer one would move the window down by its title bar at every start.
    const QPoint now = frameGeometry().topLeft();
    if (now == QPoint(scale_.pixels(window_.left()), scale_.pixels(window_.top()))) return;
    const int left = scale_.twips(now.x());
    const int top = scale_.twips(now.y());
    host_.forward([this, left, top] { window_.move(left, top); });
}

QSize WindowView::clientPixels() const {
    return QSize(scale_.pixels(window_.clientWidth()), scale_.pixels(window_.clientHeight()));
}

void WindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    client_->setGeometry(rect().marginsRemoved(border_));
    if (applying_ || !isVisible()) return;
    const QSize now = client_->size();
    if (now == clientPixels()) return;
    const int width = scale_.twips(now.width()) + window_.design().frameWidth;
    const int height = scale_.twips(now.height()) + window_.design().frameHeight;
    host_.forward([this, width, height] { window_.resize(width, height); });
}

void WindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // A window disabled by a modal one hands the focus on to it, as the desktop does.
    if (!acceptsInput_ && host_.activateModalWindow()) return;
    if (window_.visible()) host_.forward([this] { window_.activate(); });
}

void WindowView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!border_.isNull()) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
    }
}

bool WindowView::event(QEvent* event) {
    // Every repaint of the window, whichever of its widgets it covers, is a paint of the form.
    if (event->type() == QEvent::UpdateRequest && isVisible()) paint_.request();
    return QWidget::event(event);
}

void WindowView::clickButton(bool defaultButton) {
    for (Control* control : window_.controls()) {
        if (control->kind() != ControlKind::Button) continue;
        auto* button = static_cast<Button*>(control);
        if (defaultButton ? button->isDefault : button->isCancel) {
            host_.forward([button] { button->click(); });
            return;
        }
    }
}

void WindowView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: clickButton(true); return;
        case Qt::Key_Escape: clickButton(false); return;
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace qb::qt
