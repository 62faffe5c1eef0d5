/*
 * Carries a window through loading, showing, activation, painting, hiding and closing. The setters
 * return early when nothing changes and otherwise report through onStateChanged; for each event
 * the window's own handler runs before the bound callback. Construction opens a per-thread
 * registration that keepDesign ends, after checking that the member controls and timers were
 * listed.
 */
#include "ui/forms/Window.h"

#include <algorithm>
#include <stdexcept>

#include <utility>

namespace qb {

Window::Window(Host& host, std::string name, WindowDesign design)
    : host_(host),
      name_(std::move(name)),
      design_(std::move(design)),
      caption_(design_.caption),
      left_(design_.left),
      top_(design_.top),
      width_(design_.clientWidth + design_.frameWidth),
      height_(design_.clientHeight + design_.frameHeight) {
    // The base constructor runs before the derived window's members are made, so those members
    // find this window here.
    underConstruction() = this;
}

void Window::changed() {
    if (onStateChanged) onStateChanged();
}

void Window::setCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    changed();
}

void Window::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Window::move(int left, int top) {
    if (left_ == left && top_ == top) return;
    left_ = left;
    top_ = top;
    changed();
}

// The early return also ends the recursion when a resize handler sets the size the window already
// has.
void Window::resize(int width, int height) {
    if (width_ == width && height_ == height) return;
    width_ = width;
    height_ = height;
    changed();
    handleResize();
    if (onResize) onResize();
}

void Window::addControls(std::initializer_list<Control*> controls) {
    controls_.insert(controls_.end(), controls.begin(), controls.end());
}

void Window::addTimers(std::initializer_list<Timer*> timers) {
    timers_.insert(timers_.end(), timers.begin(), timers.end());
}

// One slot per thread, so windows on a thread must be built one after another, not nested.
Window*& Window::underConstruction() {
    thread_local Window* window = nullptr;
    return window;
}

Window::~Window() {
    // Reached with the slot still set when a derived constructor throws before keepDesign;
    // clearing it avoids a dangling pointer.
    if (underConstruction() == this) underConstruction() = nullptr;
}

void Window::keepDesign() {
    if (underConstruction() == this) underConstruction() = nullptr;
    for (const Control* member : memberControls_)
        if (std::find(controls_.begin(), controls_.end(), member) == controls_.end())
            throw std::logic_error(name_ + ": control " + member->name() +
                                   " is a member but not in the window's control list");
    // Only the counts are compared, so the message cannot name the timer.
    if (memberTimers_.size() != timers_.size())
        throw std::logic_error(name_ + ": a timer is a member but not in the window's timer list");
    for (Control* control : controls_) control->keepDesign();
    for (Timer* timer : timers_) timer->keepDesign();
}

// Writes the fields directly, so no resize handling or notification runs here; load sends one
// notification afterwards.
void Window::restoreDesign() {
    caption_ = design_.caption;
    left_ = design_.left;
    top_ = design_.top;
    width_ = design_.clientWidth + design_.frameWidth;
    height_ = design_.clientHeight + design_.frameHeight;
    enabled_ = true;
    for (Control* control : controls_) control->restoreDesign();
    for (Timer* timer : timers_) timer->restoreDesign();
}

void Window::load() {
    if (loaded_) return;
    // A fresh window is in its design state already, plus whatever code set before its first
    // use; a window loaded again after a close starts from the design.
    if (loadedBefore_) restoreDesign();
    // Set before the handlers run, so a show or close called from them does not load the window
    // again.
    loaded_ = true;
    loadedBefore_ = true;
    changed();
    handleLoad();
    if (onLoad) onLoad();
}

void Window::show(bool modal) {
    load();
    if (!loaded_) return;  // the load handling closed it again
    // The views learn that the window is modal before, or as, it shows.
    const bool becomesModal = modal && !modal_;
    if (modal) modal_ = true;
    if (!visible_) {
        visible_ = true;
        changed();
        paint();
    } else if (becomesModal) {
        changed();
    }
    activate();
    if (!modal) return;

    // The parent stays disabled while the host runs this window, whatever way the run ends.
    struct ParentDisabled {
        Window* parent;
        // Remembered so that a parent already disabled stays disabled afterwards.
        bool wasEnabled;
        ~ParentDisabled() {
            if (parent) parent->setEnabled(wasEnabled);
        }
    } guard{modalParent, modalParent ? modalParent->enabled() : true};
    if (modalParent) modalParent->setEnabled(false);
    host_.runModal(name_, [this] { return loaded_ && visible_; });
}

// The window stays loaded, so the next show keeps its control state and skips the load handling.
void Window::hide() {
    if (!visible_) return;
    visible_ = false;
    modal_ = false;
    changed();
}

void Window::close() {
    // Stops a close handler that calls close from running the handling twice.
    if (closing_) return;
    load();
    if (!loaded_) return;
    closing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{closing_};
    // The handlers run while the window is still loaded, with its position and size intact for
    // saving.
    handleClose();
    if (onClose) onClose();
    loaded_ = false;
    visible_ = false;
    modal_ = false;
    changed();
}

void Window::activate() {
    if (!loaded_ || !visible_) return;
    handleActivate();
    if (onActivate) onActivate();
}

void Window::paint() {
    if (!loaded_ || !visible_) return;
    if (onPaint) onPaint();
}

}  // namespace qb
