#pragma once
// The control set the windows are built from. A control is plain data: its items, selection,
// caption, value, enabled and visible state, and its layout in twips. Changing a value or a
// selection from code runs the control's click handling, exactly as a user's click does;
// the windows' cascades follow from that rule. Views (the Qt layer) hear of every change
// through onStateChanged and redraw from the data.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qb {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Align { Left, Right, Center };

// How a control looks: what the Qt layer needs to draw it. Colours are 0xRRGGBB.
struct Look {
    std::uint32_t backColor = 0xC0C0C0;
    std::uint32_t foreColor = 0x000000;
    bool transparent = false;  // no background of its own
    bool border = false;       // single border
    int borderWidth = 1;
    bool bold = true;          // the windows' default font is bold; "normal font" controls say so
    Align align = Align::Left;
    std::string fontFamily;    // empty: the window's default font
    double pointSize = 8.25;
};

class Control {
public:
    explicit Control(std::string name, Rect layout = {}, Look look = {});
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    const Rect& layout() const { return layout_; }
    void setLayout(Rect layout);
    const Look& look() const { return look_; }
    Look& look() { return look_; }

    // Told after every change of this control's state (set by a view).
    std::function<void()> onStateChanged;

protected:
    void changed();

private:
    std::string name_;
    Rect layout_;
    Look look_;
    bool enabled_ = true;
    bool visible_ = true;
};

// A label, frame, shape, line or picture: a caption (possibly empty) and a click.
class Label : public Control {
public:
    using Control::Control;
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    void setColors(std::uint32_t back, std::uint32_t fore);
    // A user's click.
    void click();
    std::function<void()> onClick;

private:
    std::string caption_;
};

using Picture = Label;  // pictures are clickable and show art chosen by the view

class Button : public Label {
public:
    using Label::Label;
};

class TextBox : public Control {
public:
    TextBox(std::string name, Rect layout = {}, Look look = {}, bool multiLine = false);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool multiLine() const { return multiLine_; }
    // A key press that produces a character; a handler may discard it (set it to 0).
    std::function<void(char& key)> onKeyPress;
    // A user's typing: runs onKeyPress for each character, keeps those not discarded.
    void type(const std::string& characters);

private:
    std::string text_;
    bool multiLine_ = false;
};

class CheckBox : public Control {
public:
    using Control::Control;
    int value() const { return value_; }
    // Changing the value from code runs onClick, as a user's click does. Setting the value
    // it already has does nothing.
    void setValue(int value);
    // A user's click: toggles between 0 and 1.
    void click();
    std::function<void()> onClick;

private:
    int value_ = 0;
};

// A list of text items with an optional parallel selection. The capacity rule of the
// program's lists: an addition to a list that already holds more than kListCapacity items
// runs onCapacityExceeded (the window shows its warning and ends the program).
inline constexpr std::size_t kListCapacity = 32700;

class ListBox : public Control {
public:
    enum class SelectionMode { Single, Extended };
    ListBox(std::string name, SelectionMode mode = SelectionMode::Single, Rect layout = {},
            Look look = {});

    SelectionMode selectionMode() const { return mode_; }
    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& item(std::size_t index) const { return items_.at(index); }
    const std::vector<std::string>& items() const { return items_; }

    void addItem(std::string text, bool selected = false);
    void removeItem(std::size_t index);
    // Removes every selected item in one pass; returns the removed indexes, ascending.
    std::vector<std::size_t> removeSelected();
    // Removes the items at the given ascending indexes in one pass.
    void removeIndexes(const std::vector<std::size_t>& ascending);
    void clear();

    bool selected(std::size_t index) const;
    void setSelected(std::size_t index, bool selected);
    void setAllSelected(bool selected);
    std::vector<std::size_t> selectedIndexes() const;
    std::size_t selectedCount() const;

    // The current item (-1: none). Setting it from code runs onClick, as a user's click does.
    int listIndex() const { return listIndex_; }
    void setListIndex(int index);
    // The current item's text, or "" when there is none.
    std::string text() const;
    int topIndex() const { return topIndex_; }
    void setTopIndex(int index);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void(int keyCode)> onKeyDown;
    std::function<void()> onCapacityExceeded;

    // A user's actions, as the views report them.
    void userClick(int index);        // makes index current (and selected) and runs onClick
    void userDoubleClick(int index);  // makes index current, then runs onDoubleClick
    void userKeyDown(int keyCode);

private:
    SelectionMode mode_;
    std::vector<std::string> items_;
    std::vector<char> selected_;
    int listIndex_ = -1;
    int topIndex_ = 0;
};

// A drop-down list: the same items and current index, with a click when it changes.
class ComboBox : public ListBox {
public:
    ComboBox(std::string name, Rect layout = {}, Look look = {});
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

    std::size_t count() const { return items_.size(); }
    const Item& item(std::size_t index) const { return items_.at(index); }
    const std::vector<Item>& items() const { return items_; }
    // Adds an item at the level; it is a leaf until an item of a deeper level follows it,
    // which turns it into a closed folder.
    void addItem(std::string text, int level);
    void clear();

    int listIndex() const { return listIndex_; }
    // Makes index current; does not run onClick (the caller decides, as the views do).
    void setListIndex(int index);
    // Expanding or collapsing from code runs onExpand / onCollapse, as a user's does.
    void setExpanded(std::size_t index, bool expanded);
    void setPicture(std::size_t index, OutlinePicture picture);
    // True when every ancestor of the item is expanded (top-level items always are).
    bool isShown(std::size_t index) const;

    std::function<void()> onClick;
    std::function<void(std::size_t index)> onExpand;
    std::function<void(std::size_t index)> onCollapse;
    std::function<void()> onCapacityExceeded;

    void userClick(int index);  // makes index current and runs onClick

private:
    std::vector<Item> items_;
    int listIndex_ = -1;
};

class Timer {
public:
    Timer(std::string name, int intervalMs, bool enabled);
    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // A tick of the host's timer: runs onTick when enabled and the interval is not 0.
    void tick();
    std::function<void()> onTick;
    std::function<void()> onStateChanged;

private:
    std::string name_;
    int interval_;
    bool enabled_;
};

}  // namespace qb
