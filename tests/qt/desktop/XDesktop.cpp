/*
 * Answers questions about the desktop from X window properties and injects pointer input, over one
 * Xlib connection. Queries go through windowProperty, on the root window for desktop-wide state
 * and on the window itself for the rest. A property that is missing or of another type gives an
 * empty list, which the callers turn into their own default. Without a server windowManagerRunning
 * returns false, where the other public functions throw.
 */
#include "XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace qb::test::desktop {

namespace {

// A connection of the tests' own, beside Qt's (nullptr without a server).
Display* connection() {
    // Opened at the first call only; a failed attempt is kept too, so a later change of $DISPLAY
    // has no effect.
    static Display* const opened = XOpenDisplay(nullptr);
    return opened;
}

Display* display() {
    if (!connection())
        throw std::runtime_error("no X display: run the desktop tests through scripts/desktop-session");
    return connection();
}

// The window values of a property (one for a single window, more for a list).
std::vector<WindowId> windowProperty(Window window, const char* name, Atom type = XA_WINDOW) {
    Display* d = display();
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<WindowId> values;
    const Atom property = XInternAtom(d, name, False);
    // The length counts 32-bit units, so at most 4096 values are read; False leaves the property
    // in place.
    if (XGetWindowProperty(d, window, property, 0, 4096, False, type, &actualType, &actualFormat, &count,
                           &remaining, &data) == Success &&
        data) {
        // Xlib hands 32-bit items as longs.
        if (actualType == type && actualFormat == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        // Outside the type check, because Xlib allocates data even when the type does not match.
        XFree(data);
    }
    return values;
}

}  // namespace

bool windowManagerRunning() {
    // Must come before display(), which would throw here.
    if (!connection()) return false;
    const std::vector<WindowId> check =
        windowProperty(DefaultRootWindow(display()), "_NET_SUPPORTING_WM_CHECK");
    return !check.empty() && check.front() != 0;
}

std::vector<WindowId> stackingOrder() {
    return windowProperty(DefaultRootWindow(display()), "_NET_CLIENT_LIST_STACKING");
}

WindowId activeWindow() {
    const std::vector<WindowId> active = windowProperty(DefaultRootWindow(display()), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

WindowId transientFor(WindowId window) {
    const std::vector<WindowId> owner = windowProperty(window, "WM_TRANSIENT_FOR");
    return owner.empty() ? 0 : owner.front();
}

namespace {

// The name of an atom, less the prefix given.
std::string atomName(unsigned long atom, const std::string& prefix) {
    char* name = XGetAtomName(display(), atom);
    if (!name) return {};
    std::string text(name);
    XFree(name);
    // "_NET_WM_WINDOW_TYPE_DIALOG" becomes "DIALOG"; a name without the prefix is returned whole.
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

}  // namespace

std::string windowType(WindowId window) {
    const std::vector<WindowId> types = windowProperty(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    return types.empty() ? std::string() : atomName(types.front(), "_NET_WM_WINDOW_TYPE_");
}

bool minimisable(WindowId window) {
    const Atom hints = XInternAtom(display(), "_MOTIF_WM_HINTS", False);
    // flags, functions, decorations ...: functions count when flag 1 is set; 1 is all, 8 minimise.
    const std::vector<WindowId> values = windowProperty(window, "_MOTIF_WM_HINTS", hints);
    if (values.size() < 2 || (values[0] & 1) == 0) return true;
    // Functions 12 give 12 & 9 = 8, so true; functions 4 give 0, so false.
    return (values[1] & (1 | 8)) != 0;
}

void click(QPoint point) {
    Display* d = display();
    XTestFakeMotionEvent(d, -1, point.x(), point.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // Sends the queued events and waits until the server has processed them; the window manager
    // may react later, so callers still have to wait for the effect.
    XSync(d, False);
}

}  // namespace qb::test::desktop
