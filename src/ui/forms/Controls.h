#pragma once
// The control set the windows are built from. A control is plain data: its items, selection,
// caption, value, enabled and visible state, and its layout in twips. Changing a value or a
// selection from code runs the control's click handling, exactly as a user's click does;
// the windows' cascades follow from that rule. Views (the Qt layer) hear of every change
// through onStateChanged and redraw from the data.
//
// A window keeps the state its controls have when the window is built (the design) and puts
// it back each time the window is loaded again, so a closed window starts afresh.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Host.h"

namespace qb {

// 1/1440 inch; the views draw 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Align { Left, Right, Center };

// How a control looks: what the Qt layer needs to draw it. Colours are 0xRRGGBB.
// For shapes and lines foreColor is the colour of the border or line and backColor the fill.
struct Look {
    std::uint32_t backColor = 0xC0C0C0;
    std::uint32_t foreColor = 0x000000;
    bool transparent = false;  // no background (or, for a shape, no fill) of its own
    bool border = false;       // single border
    int borderWidth = 1;
    bool bold = true;  // the windows' default font is bold; "normal font" controls say so
    Align align = Align::Left;
    std::string fontFamily = {};  // empty: the window's default font
    double pointSize = 8.25;
    std::string image = {};  // name of the art a picture, picture button or window shows
    friend bool operator==(const Look&, const Look&) = default;
};

// What a control is, so a view can pick the widget that draws it.
enum class ControlKind {
    Label,
    Button,
    Picture,
    Shape,
    Frame,
    Line,
    TextBox,
    CheckBox,
    ListBox,
    ComboBox,
    Outline
};

// What a screen reader is told the control is, where its kind does not say it: a label that is
// a page tab or a switch, the status line, a picture that shows something.
enum class AccessibleRole { ByKind, PageTab, ToggleButton, StatusLine, Graphic };

class Control {
public:
    explicit Control(std::string name, Rect layout = {}, Look look = {});
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual ControlKind kind() const = 0;
    const std::string& name() const { return name_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    const Rect& layout() const { return layout_; }
    // Negative sizes are taken as 0 (a window shrunk below its frame must not break a control).
    void setLayout(Rect layout);
    const Look& look() const { return look_; }
    Look& look() { return look_; }

    // What a screen reader calls the control and what its tool tip says, where its own
    // caption or contents do not tell what it is (a check box named by the label beside it,
    // a picture button, a list). Empty: the caption, or nothing.
    std::string accessibleName;
    std::string toolTip;
    // The label beside the control that names it (screen readers read it with the control).
    const class Label* label = nullptr;
    AccessibleRole accessibleRole = AccessibleRole::ByKind;
    // A page tab's selected state, a switch's pressed one (unset: neither).
    std::function<bool()> accessibleOn;
    // Lies under other controls by design and is never seen: no view draws it.
    bool coveredByDesign = false;

    // Told after every change of this control's state (set by a view; keep it cheap).
    std::function<void()> onStateChanged;

    // The window's design: remember the current state / go back to it. Runs no handler.
    virtual void keepDesign();
    virtual void restoreDesign();

protected:
    void changed();

private:
    std::string name_;
    Rect layout_;
    Look look_;
    bool enabled_ = true;
    bool visible_ = true;
    Rect designLayout_;
    Look designLook_;
    bool designEnabled_ = true;
    bool designVisible_ = true;
};

// Sets what a screen reader calls the control and what its tool tip says.
inline void describe(Control& control, std::string accessibleName, std::string toolTip = {}) {
    control.accessibleName = std::move(accessibleName);
    control.toolTip = std::move(toolTip);
}

// A label: a caption (possibly empty) and a click. Frames, shapes and pictures are labels
// with another look.
class Label : public Control {
public:
    Label(std::string name, Rect layout = {}, Look look = {}, std::string caption = {});
    ControlKind kind() const override { return ControlKind::Label; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    void setColors(std::uint32_t back, std::uint32_t fore);
    // A user's click (ignored while the control is disabled or hidden).
    void click();
    std::function<void()> onClick;
    // A label or picture that acts as a button (a page tab, a switch): the keyboard reaches it
    // with Tab, and Space or Enter clicks it.
    bool tabStop = false;

    void keepDesign() override;
    void restoreDesign() override;

private:
    std::string caption_;
    std::string designCaption_;
};

// The control is named by the label beside it: by its caption, less the blanks around it.
void describe(Control& control, const Label& label, std::string toolTip = {});
// Check boxes whose labels say all: each named by its label, with the label's words as tip.
void describeByLabels(std::initializer_list<std::pair<Control*, const Label*>> pairs);

// A picture or image: shows the art named in look().image; clickable.
class Picture : public Label {
public:
    using Label::Label;
    ControlKind kind() const override { return ControlKind::Picture; }
    bool upArrowPointer = false;  // the mouse pointer turns into an up-arrow over it
};

// A push button, or a picture button when look().image names an icon.
class Button : public Label {
public:
    using Label::Label;
    ControlKind kind() const override { return ControlKind::Button; }
    bool isDefault = false;  // pressed by Enter
    bool isCancel = false;   // pressed by Escape
};

// A rectangle: border in foreColor (borderWidth wide), fill in backColor unless transparent.
class Shape : public Label {
public:
    using Label::Label;
    ControlKind kind() const override { return ControlKind::Shape; }
};

// A frame without caption; the windows use one as the cover panel over everything.
class Frame : public Label {
public:
    using Label::Label;
    ControlKind kind() const override { return ControlKind::Frame; }
};

// A straight line from (x1, y1) to (x2, y2), twips, in foreColor, borderWidth wide. Its
// layout is the bounding box.
class Line : public Control {
public:
    Line(std::string name, int x1, int y1, int x2, int y2, Look look = {});
    ControlKind kind() const override { return ControlKind::Line; }
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }

private:
    int x1_, y1_, x2_, y2_;
};

class TextBox : public Control {
public:
    TextBox(std::string name, Rect layout = {}, Look look = {}, bool multiLine = false);
    ControlKind kind() const override { return ControlKind::TextBox; }
    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool multiLine() const { return multiLine_; }
    bool verticalScrollBar = false;
    // The text is UTF-8 rather than code page 1252: a rendered message, which keeps every
    // character of the letter.
    bool unicode = false;
    // The user can select and copy the text but change nothing of it (by typing, pasting,
    // cutting or deleting).
    bool locked = false;
    // A key press that produces a character; a handler may discard it (set it to 0).
    std::function<void(char& key)> onKeyPress;
    // A user's typing: runs onKeyPress for each character, keeps those not discarded.
    void type(const std::string& characters);
    // The longest text the box holds, as lengthOf counts it (one a character when it is not
    // set); 0 for no limit. A text set, typed or pasted beyond it is cut to its longest start
    // that fits.
    std::size_t maxLength = 0;
    std::function<std::size_t(std::string_view)> lengthOf;

    void keepDesign() override;
    void restoreDesign() override;

private:
    std::string text_;
    bool multiLine_ = false;
    std::string designText_;
};

class CheckBox : public Control {
public:
    using Control::Control;
    ControlKind kind() const override { return ControlKind::CheckBox; }
    // 0 unchecked, 1 checked.
    int value() const { return value_; }
    bool checked() const { return value_ != 0; }
    // Changing the value from code runs onClick, as a user's click does. Any non-zero value
    // checks the box. Setting the value it already has does nothing.
    void setValue(int value);
    // A user's click: toggles between 0 and 1 (ignored while disabled or hidden).
    void click();
    std::function<void()> onClick;

    void keepDesign() override;
    void restoreDesign() override;

private:
    int value_ = 0;
    int designValue_ = 0;
};

// A list of text items with an optional parallel selection. The capacity rule of the
// program's lists: an addition to a list that already holds more than kListCapacity items
// runs onCapacityExceeded (the window shows its warning and ends the program); the addition
// is made only when the handler returns, or when there is none.
inline constexpr std::size_t kListCapacity = 32700;

class ListBox : public Control {
public:
    enum class SelectionMode { Single, Extended };
    ListBox(std::string name, SelectionMode mode = SelectionMode::Single, Rect layout = {}, Look look = {});
    ControlKind kind() const override { return ControlKind::ListBox; }

    SelectionMode selectionMode() const { return mode_; }
    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& item(std::size_t index) const { return items_.at(index); }
    const std::vector<std::string>& items() const { return items_; }
    // Counts the changes to the items other than appending: a view that saw the same count
    // and revision before sees the same items, plus any added at the end.
    std::uint64_t itemsRevision() const { return itemsRevision_; }
    void setItem(std::size_t index, std::string text);

    // Appends an item. In a single-selection list, selected = true makes it current.
    void addItem(std::string text, bool selected = false);
    void removeItem(std::size_t index);
    // Removes every selected item in one pass; returns the removed indexes, ascending.
    std::vector<std::size_t> removeSelected();
    // Removes the items at the given ascending indexes in one pass (indexes past the end are
    // ignored).
    void removeIndexes(const std::vector<std::size_t>& ascending);
    void clear();

    // In a single-selection list the selected item is the current item: selecting one from
    // code sets listIndex (and runs onClick). In an extended list, selection changes from code
    // run no handler.
    bool selected(std::size_t index) const;
    void setSelected(std::size_t index, bool selected);
    void setAllSelected(bool selected);
    std::vector<std::size_t> selectedIndexes() const;
    std::size_t selectedCount() const;

    // The current item (-1: none). Setting it from code runs onClick, as a user's click does:
    // every time it is set to an item (even the current one), and when it changes to -1.
    int listIndex() const { return listIndex_; }
    void setListIndex(int index);
    // The current item's text, or "" when there is none.
    std::string text() const;
    // The first item shown at the top of the view.
    int topIndex() const { return topIndex_; }
    void setTopIndex(int index);
    // Tab stops in dialog units (empty: the view's default).
    const std::vector<int>& tabStops() const { return tabStops_; }
    void setTabStops(std::vector<int> stops);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void(int keyCode)> onKeyDown;
    std::function<void()> onCapacityExceeded;

    // A user's actions, as the views report them (ignored while disabled or hidden).
    void userClick(int index);        // makes index current and the only selected, runs onClick
    void userDoubleClick(int index);  // makes index current, then runs onDoubleClick
    void userKeyDown(int keyCode);
    // A selection made with the mouse and Ctrl/Shift in an extended list: the selected
    // indexes (any order) and the current item; runs onClick.
    void userSetSelection(const std::vector<std::size_t>& selectedIndexes, int current);

    void keepDesign() override;
    void restoreDesign() override;

private:
    bool roomForOneMore();
    void setCurrent(int index);

    SelectionMode mode_;
    std::vector<std::string> items_;
    std::uint64_t itemsRevision_ = 0;
    std::vector<char> selected_;
    int listIndex_ = -1;
    int topIndex_ = 0;
    std::vector<int> tabStops_;
    std::vector<int> designTabStops_;
};

// A drop-down list: the same items and current index, with a click when it changes.
class ComboBox : public ListBox {
public:
    ComboBox(std::string name, Rect layout = {}, Look look = {});
    ControlKind kind() const override { return ControlKind::ComboBox; }
};

// The folder tree: items with a level, an expanded state and a picture.
enum class OutlinePicture { Closed, Open, Leaf };

class Outline : public Control {
public:
    struct Item {
        std::string text;
        int level = 1;
        bool expanded = false;
        OutlinePicture picture = OutlinePicture::Leaf;
    };
    using Control::Control;
    ControlKind kind() const override { return ControlKind::Outline; }

    std::size_t count() const { return items_.size(); }
    const Item& item(std::size_t index) const { return items_.at(index); }
    const std::vector<Item>& items() const { return items_; }
    // Adds an item at the level; it is a leaf until an item of a deeper level follows it,
    // which turns it into a closed folder. The capacity rule of ListBox applies.
    void addItem(std::string text, int level);
    void clear();

    int listIndex() const { return listIndex_; }
    // Makes index current; does not run onClick (the caller decides, as the views do).
    void setListIndex(int index);
    // The current item's text, or "" when there is none.
    std::string text() const;
    // Expanding or collapsing from code runs onExpand / onCollapse, as a user's does; setting
    // the state an item already has does nothing.
    void setExpanded(std::size_t index, bool expanded);
    void setPicture(std::size_t index, OutlinePicture picture);
    // True when every ancestor of the item is expanded (top-level items always are).
    bool isShown(std::size_t index) const;

    std::function<void()> onClick;
    std::function<void(std::size_t index)> onExpand;
    std::function<void(std::size_t index)> onCollapse;
    std::function<void()> onCapacityExceeded;

    void userClick(int index);  // makes index current and runs onClick
    void userSetExpanded(std::size_t index, bool expanded);

    void keepDesign() override;
    void restoreDesign() override;

private:
    std::vector<Item> items_;
    int listIndex_ = -1;
};

class Timer {
public:
    Timer(std::string name, int intervalMs, bool enabled);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // True when the host's timer should be counting: enabled with a non-zero interval.
    bool running() const { return enabled_ && interval_ > 0; }
    // A tick of the host's timer: runs onTick when running.
    void tick();
    std::function<void()> onTick;
    std::function<void()> onStateChanged;

    void keepDesign();
    void restoreDesign();

private:
    void changed();

    std::string name_;
    int interval_;
    bool enabled_;
    int designInterval_;
    bool designEnabled_;
};

// What a directory chosen in a FileDialog must hold to be the directory asked for.
struct DirectoryCheck {
    std::string entry;        // "organize" or "users.dat", found without regard to case
    bool folder = false;      // the entry is a folder, not a file
    std::string description;  // "an AOL directory"
    // Files any one of which makes a directory of another kind that is accepted too (J-Pilot's
    // memo databases), found by exact name, and what that directory is.
    std::vector<std::string> otherFiles = {};
    std::string otherDescription = {};
};

// A standard open-file dialog that opens on the file last chosen. A dialog that chooses a
// directory may check the choice: one without the entry asked for draws a message saying so
// and counts as no choice (the dialog opens there again next time).
class FileDialog {
public:
    FileDialog(std::string name, FileDialogRequest request,
               std::optional<DirectoryCheck> check = std::nullopt);
    const std::string& name() const { return name_; }
    const FileDialogRequest& request() const { return request_; }
    // Until a choice is made, the dialog opens in this directory (one with its separator;
    // an empty one changes nothing).
    void startIn(const std::string& directory);
    // Shows the dialog through the host; the chosen path, or nothing when cancelled or when
    // the choice fails the check.
    std::optional<std::string> show(Host& host);

private:
    std::string name_;
    FileDialogRequest request_;
    std::optional<DirectoryCheck> check_;
    bool chosenBefore_ = false;
};

}  // namespace qb
