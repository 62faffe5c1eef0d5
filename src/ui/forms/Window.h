#pragma once
// A top-level window: its name ("Form1"), caption, loaded / visible / enabled state, position
// and outer size in twips, the controls it holds and its events. A window is created closed;
// its first use loads it (the load handling runs), closing it runs the close handling and
// unloads it, so the next use loads it again from its design state.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "ui/forms/Controls.h"

namespace qb {

enum class BorderStyle { None, FixedSingle, Sizable };

// How a window is built. Positions and sizes in twips; the outer size is the client size
// plus the frame (borders and caption).
struct WindowDesign {
    std::string caption;
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int frameWidth = 120;   // left and right border together
    int frameHeight = 420;  // caption bar and top and bottom border together
    BorderStyle border = BorderStyle::FixedSingle;
    bool titleBar = true;  // caption and control box
    bool minButton = false;
    bool maxButton = false;
    std::uint32_t backColor = 0xC0C0C0;
    bool systemBackground = false;  // the platform's window colour instead of backColor
    std::string fontFamily = "MS Sans Serif";
    double pointSize = 8.25;
    bool bold = true;
    std::string icon;  // art of the window's icon
};

class Window {
public:
    Window(Host& host, std::string name, WindowDesign design);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }
    const WindowDesign& design() const { return design_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    // Shown modally and not hidden or closed since: the views keep such a window in front of
    // its modalParent.
    bool modal() const { return modal_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Outer position and size, twips.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int clientWidth() const { return width_ - design_.frameWidth; }
    int clientHeight() const { return height_ - design_.frameHeight; }
    void setLeft(int left) { move(left, top_); }
    void setTop(int top) { move(left_, top); }
    void setWidth(int width) { resize(width, height_); }
    void setHeight(int height) { resize(width_, height); }
    void move(int left, int top);
    // A size change from code or from the user runs the resize handling.
    void resize(int width, int height);

    // Loads the window when it is not loaded: back to its design state (when it was loaded
    // before), then the load handling. Runs once per opening.
    void load();
    // Loads, makes visible, activates and paints. Modal: the window named in modalParent (if
    // any) is disabled until the window is closed or hidden, and the host runs it.
    void show(bool modal = false);
    void hide();
    // Runs the close handling and unloads. A window that is not loaded is loaded first, so
    // its load and close handling both run once.
    void close();
    // The window became the active window (the views report it; show() does it too).
    void activate();
    // The window is painted (the views report every paint; show() paints once).
    void paint();

    // Bindings of the event tables; they run after the window's own handling.
    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void()> onPaint;
    std::function<void()> onResize;
    std::function<void()> onClose;  // runs before the window unloads
    // Told after every change of the window's own state (position, size, shown, enabled ...).
    std::function<void()> onStateChanged;

    // What a screen reader calls the window when its caption is empty.
    std::string accessibleName;
    // The window disabled while this one runs modally.
    Window* modalParent = nullptr;
    // A dialog of modalParent even when shown not modal: the window manager keeps it in front
    // of that window and minimises the two together, never this one on its own.
    bool dialogOfParent = false;

    // Back to front: later controls are drawn over earlier ones.
    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<Timer*>& timers() const { return timers_; }

protected:
    Host& host() const { return host_; }
    void addControls(std::initializer_list<Control*> controls);
    void addTimers(std::initializer_list<Timer*> timers);
    // Called by the constructor of each window once its controls are set up. Every control and
    // timer that was made as a member of the window must be in the lists given to addControls
    // and addTimers, or the window would neither draw nor restore it: a member left out throws
    // std::logic_error, so the first test that makes the window says which.
    void keepDesign();

    // The window's own handling of its events.
    virtual void handleLoad() {}
    virtual void handleActivate() {}
    virtual void handleResize() {}
    virtual void handleClose() {}

private:
    friend class Control;
    friend class Timer;
    // The window whose members are being made on this thread (from its constructor's start to
    // keepDesign): each control and timer made meanwhile is counted as one of its members.
    static Window*& underConstruction();
    void changed();
    void restoreDesign();

    Host& host_;
    std::string name_;
    WindowDesign design_;
    std::string caption_;
    bool loaded_ = false;
    bool visible_ = false;
    bool modal_ = false;
    bool enabled_ = true;
    bool loadedBefore_ = false;
    bool closing_ = false;
    int left_, top_, width_, height_;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::vector<const Control*> memberControls_;
    std::vector<const Timer*> memberTimers_;
};

}  // namespace qb
