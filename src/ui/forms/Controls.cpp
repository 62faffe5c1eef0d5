/*
 * Holds the state of the windows' controls and timers and reports changes to it. A setter
 * typically normalises its argument, returns if nothing differs, stores the value, calls changed()
 * so a view can redraw, and last runs the click or expand handler, which therefore sees the
 * finished state. User actions first test that the control is enabled and visible, then mostly go
 * through the same setters. Controls and timers built while a Window is under construction enrol
 * themselves with it, and keepDesign and restoreDesign save and bring back their starting state.
 * The file dialog stands apart: it asks the host for a path and checks the directory around it.
 */
#include "ui/forms/Controls.h"

#include "ui/forms/Window.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/FileSystem.h"

namespace qb {

// ---- Control ----

Control::Control(std::string name, Rect layout, Look look)
    : name_(std::move(name)), layout_(layout), look_(std::move(look)) {
    // The initialiser stored the rectangle as given; this second pass clamps negative sizes. No
    // view can be attached yet, so nobody is told.
    setLayout(layout_);
    // The window stores this object's address, which is why controls cannot be copied. A control
    // built outside a window's construction belongs to no window's list.
    if (Window* window = Window::underConstruction()) window->memberControls_.push_back(this);
}

void Control::changed() {
    if (onStateChanged) onStateChanged();
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Control::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed();
}

// Clamping comes before the comparison, so a width of -30 on a control already 0 wide counts as no
// change and draws no notice.
void Control::setLayout(Rect layout) {
    layout.width = std::max(layout.width, 0);
    layout.height = std::max(layout.height, 0);
    if (layout_ == layout) return;
    layout_ = layout;
    changed();
}

void Control::keepDesign() {
    designLayout_ = layout_;
    designLook_ = look_;
    designEnabled_ = enabled_;
    designVisible_ = visible_;
}

// Tells the view once, after all four fields are back, and does so even if nothing differed.
// Overrides rely on this: they restore their own fields first and call this last, so the single
// notice covers the whole control.
void Control::restoreDesign() {
    layout_ = designLayout_;
    look_ = designLook_;
    enabled_ = designEnabled_;
    visible_ = designVisible_;
    changed();
}

// ---- Label ----

Label::Label(std::string name, Rect layout, Look look, std::string caption)
    : Control(std::move(name), layout, std::move(look)), caption_(std::move(caption)) {}

void Label::setCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    changed();
}

// Writing through look() tells nobody, so both colours are set first and one notice follows.
void Label::setColors(std::uint32_t back, std::uint32_t fore) {
    if (look().backColor == back && look().foreColor == fore) return;
    look().backColor = back;
    look().foreColor = fore;
    changed();
}

void Label::click() {
    if (!enabled() || !visible()) return;
    if (onClick) onClick();
}

void Label::keepDesign() {
    Control::keepDesign();
    designCaption_ = caption_;
}

// The caption goes back before the base call because that call sends the notice; the other way
// round a view would redraw the old caption.
void Label::restoreDesign() {
    caption_ = designCaption_;
    Control::restoreDesign();
}

// ---- Line ----

Line::Line(std::string name, int x1, int y1, int x2, int y2, Look look)
    : Control(std::move(name),
              {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) - std::min(x1, x2),
               std::max(y1, y2) - std::min(y1, y2)},
              std::move(look)),
      x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2) {}

// ---- TextBox ----

TextBox::TextBox(std::string name, Rect layout, Look look, bool multiLine)
    : Control(std::move(name), layout, std::move(look)), multiLine_(multiLine) {}

void TextBox::setText(std::string text) {
    bool cut = false;
    if (maxLength > 0) {
        const auto length = [this](std::string_view t) { return lengthOf ? lengthOf(t) : t.size(); };
        // Too long: find the cut by bisection. The start of length fits is within the limit and
        // that of length over is not, until they are neighbours. With maxLength 5 and "abcdefgh",
        // counted by size, mid is 4 (fits), 6 (too long), 5 (fits), and the text becomes "abcde".
        // A lengthOf that could shrink as text grows would break the search.
        if (length(text) > maxLength) {
            // The longest start that fits: a longer start never counts less.
            std::size_t fits = 0, over = text.size();
            while (over - fits > 1) {
                const std::size_t mid = fits + (over - fits) / 2;
                if (length(std::string_view(text).substr(0, mid)) <= maxLength)
                    fits = mid;
                else
                    over = mid;
            }
            text.resize(fits);
            cut = true;
        }
    }
    // A cut text is told even when the box held it already: what a view shows was longer.
    if (text_ == text && !cut) return;
    text_ = std::move(text);
    changed();
}

// Characters are added at the end of the text. The handler gets the key by reference, so it can
// replace a character as well as drop it. What remains goes through one setText, which applies the
// length limit and sends at most one notice; if every key was dropped, the text is not touched.
void TextBox::type(const std::string& characters) {
    if (!enabled() || !visible()) return;
    std::string kept;
    for (char c : characters) {
        char key = c;
        if (onKeyPress) onKeyPress(key);
        if (key != 0) kept.push_back(key);
    }
    if (!kept.empty()) setText(text_ + kept);
}

void TextBox::keepDesign() {
    Control::keepDesign();
    designText_ = text_;
}

void TextBox::restoreDesign() {
    text_ = designText_;
    Control::restoreDesign();
}

// ---- CheckBox ----

void CheckBox::setValue(int value) {
    // Reduced to 0 or 1 before comparing, so setting 7 on a checked box changes nothing and runs
    // no handler.
    int normal = value != 0 ? 1 : 0;
    if (value_ == normal) return;
    value_ = normal;
    changed();
    // The new value is already stored, so a handler that sets the same value again returns at once
    // instead of recursing.
    if (onClick) onClick();
}

void CheckBox::click() {
    if (!enabled() || !visible()) return;
    setValue(value_ == 0 ? 1 : 0);
}

void CheckBox::keepDesign() {
    Control::keepDesign();
    designValue_ = value_;
}

void CheckBox::restoreDesign() {
    value_ = designValue_;
    Control::restoreDesign();
}

// ---- ListBox ----

ListBox::ListBox(std::string name, SelectionMode mode, Rect layout, Look look)
    : Control(std::move(name), layout, std::move(look)), mode_(mode) {}

bool ListBox::roomForOneMore() {
    // Tested before the append, so with a handler set the list can grow to 32701 items; the next
    // addition runs the handler and, if that returns, is dropped. Without a handler there is no
    // limit.
    if (items_.size() > kListCapacity && onCapacityExceeded) {
        onCapacityExceeded();
        return false;
    }
    return true;
}

void ListBox::setItem(std::size_t index, std::string text) {
    // An index past the end throws std::out_of_range here, unlike the calls that ignore one.
    if (items_.at(index) == text) return;
    items_[index] = std::move(text);
    ++itemsRevision_;
    changed();
}

void ListBox::addItem(std::string text, bool selected) {
    if (!roomForOneMore()) return;
    items_.push_back(std::move(text));
    // The mark starts at 0 so that the two vectors stay equally long and setSelected below finds a
    // difference to act on. In a single-selection list that call also runs onClick.
    selected_.push_back(0);
    if (selected) {
        setSelected(items_.size() - 1, true);  // tells the view itself
    } else {
        changed();
    }
}

void ListBox::removeItem(std::size_t index) {
    if (index >= items_.size()) return;
    removeIndexes({index});
}

std::vector<std::size_t> ListBox::removeSelected() {
    // The indexes are collected first because the compaction moves the marks along with the items.
    std::vector<std::size_t> removed = selectedIndexes();
    removeIndexes(removed);
    return removed;
}

// Needs ascending order, since next only moves forward; duplicates do no harm. Removing {1} from
// A, B, C, D with C current (2) moves C to 1 and D to 2, and the current index becomes 1. If the
// current item is itself removed the index becomes -1, without running onClick.
void ListBox::removeIndexes(const std::vector<std::size_t>& ascending) {
    if (ascending.empty()) return;
    // One compaction pass; the current item follows its entry or is lost with it.
    std::size_t next = 0;  // position in ascending
    std::size_t write = 0;
    int newIndex = -1;
    for (std::size_t read = 0; read < items_.size(); ++read) {
        while (next < ascending.size() && ascending[next] < read) ++next;
        if (next < ascending.size() && ascending[next] == read) continue;
        if (static_cast<int>(read) == listIndex_) newIndex = static_cast<int>(write);
        // Skipped until the first removal, as an item would otherwise be moved onto itself.
        if (write != read) {
            items_[write] = std::move(items_[read]);
            selected_[write] = selected_[read];
        }
        ++write;
    }
    if (write == items_.size()) return;
    ++itemsRevision_;
    items_.resize(write);
    selected_.resize(write);
    listIndex_ = newIndex;
    // The inner max keeps the upper bound at 0 when the list has become empty, as std::clamp needs
    // a bound not below the lower one.
    topIndex_ = std::clamp(topIndex_, 0, std::max(static_cast<int>(write) - 1, 0));
    changed();
}

void ListBox::clear() {
    if (items_.empty() && listIndex_ == -1 && topIndex_ == 0) return;
    // The revision counts lost items, so resetting just the indexes of an empty list leaves it
    // alone.
    if (!items_.empty()) ++itemsRevision_;
    items_.clear();
    selected_.clear();
    listIndex_ = -1;
    topIndex_ = 0;
    changed();
}

bool ListBox::selected(std::size_t index) const { return index < selected_.size() && selected_[index] != 0; }

void ListBox::setSelected(std::size_t index, bool selected) {
    if (index >= items_.size()) return;
    // Here the selection is the current item, so the work goes to setListIndex. Deselecting an
    // item that is not current does nothing.
    if (mode_ == SelectionMode::Single) {
        if (selected) {
            setListIndex(static_cast<int>(index));
        } else if (static_cast<int>(index) == listIndex_) {
            setListIndex(-1);
        }
        return;
    }
    if ((selected_[index] != 0) == selected) return;
    selected_[index] = selected ? 1 : 0;
    changed();
}

void ListBox::setAllSelected(bool selected) {
    if (mode_ == SelectionMode::Single) {
        // One item at most can be selected in this mode, so a request to select all is ignored,
        // while deselecting clears the current item.
        if (!selected) setListIndex(-1);
        return;
    }
    char mark = selected ? 1 : 0;
    if (std::all_of(selected_.begin(), selected_.end(), [mark](char c) { return c == mark; })) return;
    std::fill(selected_.begin(), selected_.end(), mark);
    changed();
}

std::vector<std::size_t> ListBox::selectedIndexes() const {
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < selected_.size(); ++i) {
        if (selected_[i] != 0) result.push_back(i);
    }
    return result;
}

std::size_t ListBox::selectedCount() const {
    return static_cast<std::size_t>(std::count(selected_.begin(), selected_.end(), 1));
}

// Moves the current item without running onClick; setListIndex and userDoubleClick build on it. An
// index out of range means none.
void ListBox::setCurrent(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    bool change = index != listIndex_;
    if (mode_ == SelectionMode::Single) {
        // The old mark is cleared before the new one is set, so setting the same index again
        // leaves it marked. An extended list keeps its marks, as its selection is separate from
        // the current item.
        if (listIndex_ >= 0 && selected_[static_cast<std::size_t>(listIndex_)] != 0) {
            selected_[static_cast<std::size_t>(listIndex_)] = 0;
        }
        if (index >= 0) selected_[static_cast<std::size_t>(index)] = 1;
    }
    listIndex_ = index;
    if (change) changed();
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    // Must be worked out before setCurrent overwrites listIndex_. Setting 2 when 2 is current runs
    // onClick without a view notice; setting -1 when it is already -1 does neither.
    bool change = index != listIndex_;
    setCurrent(index);
    if ((change || index >= 0) && onClick) onClick();
}

std::string ListBox::text() const {
    if (listIndex_ < 0) return {};
    // Needs no upper check: removals and clearing move or reset listIndex_ together with the
    // items.
    return items_[static_cast<std::size_t>(listIndex_)];
}

void ListBox::setTopIndex(int index) {
    index = std::clamp(index, 0, std::max(static_cast<int>(items_.size()) - 1, 0));
    if (topIndex_ == index) return;
    topIndex_ = index;
    changed();
}

void ListBox::setTabStops(std::vector<int> stops) {
    if (tabStops_ == stops) return;
    tabStops_ = std::move(stops);
    changed();
}

void ListBox::userClick(int index) {
    if (!enabled() || !visible()) return;
    // A click outside the items is dropped here; passed on, setListIndex would take it as -1 and
    // lose the current item.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    if (mode_ == SelectionMode::Extended) {
        // The marks are replaced before setListIndex, so onClick sees the new selection.
        std::fill(selected_.begin(), selected_.end(), 0);
        selected_[static_cast<std::size_t>(index)] = 1;
        changed();
    }
    setListIndex(index);
}

void ListBox::userDoubleClick(int index) {
    if (!enabled() || !visible()) return;
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // Uses setCurrent rather than setListIndex so that onClick does not run; in an extended list
    // the marks stay as they were.
    setCurrent(index);
    if (onDoubleClick) onDoubleClick();
}

void ListBox::userKeyDown(int keyCode) {
    if (!enabled() || !visible()) return;
    if (onKeyDown) onKeyDown(keyCode);
}

void ListBox::userSetSelection(const std::vector<std::size_t>& selectedIndexes, int current) {
    if (!enabled() || !visible()) return;
    if (mode_ == SelectionMode::Extended) {
        std::fill(selected_.begin(), selected_.end(), 0);
        // Indexes past the end are skipped. A single-selection list ignores them all and follows
        // current alone.
        for (std::size_t i : selectedIndexes) {
            if (i < selected_.size()) selected_[i] = 1;
        }
        changed();
    }
    setListIndex(current);
}

void ListBox::keepDesign() {
    Control::keepDesign();
    // Tab stops are the one list property kept; items and selection are not part of the design.
    designTabStops_ = tabStops_;
}

void ListBox::restoreDesign() {
    // Windows are designed with empty lists.
    if (!items_.empty()) ++itemsRevision_;
    items_.clear();
    selected_.clear();
    listIndex_ = -1;
    topIndex_ = 0;
    tabStops_ = designTabStops_;
    Control::restoreDesign();
}

ComboBox::ComboBox(std::string name, Rect layout, Look look)
    : ListBox(std::move(name), SelectionMode::Single, layout, std::move(look)) {}

// ---- Outline ----

void Outline::addItem(std::string text, int level) {
    if (items_.size() > kListCapacity && onCapacityExceeded) {
        onCapacityExceeded();
        return;
    }
    // Checking the last item is enough, because a folder's first child comes directly after it.
    // Adding level 2 after a level 1 leaf turns that leaf into a folder, open or closed by its
    // expanded state; a picture already changed from Leaf is left alone.
    if (!items_.empty() && items_.back().level < level && items_.back().picture == OutlinePicture::Leaf) {
        items_.back().picture = items_.back().expanded ? OutlinePicture::Open : OutlinePicture::Closed;
    }
    items_.push_back({std::move(text), level, false, OutlinePicture::Leaf});
    changed();
}

void Outline::clear() {
    if (items_.empty() && listIndex_ == -1) return;
    items_.clear();
    listIndex_ = -1;
    changed();
}

void Outline::setListIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (listIndex_ == index) return;
    listIndex_ = index;
    changed();
}

std::string Outline::text() const {
    if (listIndex_ < 0) return {};
    return items_[static_cast<std::size_t>(listIndex_)].text;
}

void Outline::setExpanded(std::size_t index, bool expanded) {
    if (index >= items_.size() || items_[index].expanded == expanded) return;
    items_[index].expanded = expanded;
    // The view is told before the handler runs, so the handler may itself alter the tree and send
    // further notices.
    changed();
    if (expanded) {
        if (onExpand) onExpand(index);
    } else {
        if (onCollapse) onCollapse(index);
    }
}

void Outline::setPicture(std::size_t index, OutlinePicture picture) {
    if (index >= items_.size() || items_[index].picture == picture) return;
    items_[index].picture = picture;
    changed();
}

bool Outline::isShown(std::size_t index) const {
    if (index >= items_.size()) return false;
    // Walk back through the ancestors: each nearer item of a smaller level is the parent.
    int level = items_[index].level;
    // For levels 1, 2, 2, 3 and index 3, item 2 is the parent and must be expanded; item 1 is
    // passed over as a sibling of that parent; item 0 is the next ancestor to check. Reaching
    // level 1 ends the walk.
    for (std::size_t i = index; i-- > 0 && level > 1;) {
        if (items_[i].level < level) {
            if (!items_[i].expanded) return false;
            level = items_[i].level;
        }
    }
    return true;
}

void Outline::userClick(int index) {
    if (!enabled() || !visible()) return;
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // setListIndex runs no handler in an outline, so onClick is called here, also when the item
    // was already current.
    setListIndex(index);
    if (onClick) onClick();
}

void Outline::userSetExpanded(std::size_t index, bool expanded) {
    if (!enabled() || !visible()) return;
    setExpanded(index, expanded);
}

void Outline::keepDesign() { Control::keepDesign(); }

// Empties the tree rather than bringing items back, since keepDesign saves none.
void Outline::restoreDesign() {
    items_.clear();
    listIndex_ = -1;
    Control::restoreDesign();
}

// ---- Timer ----

Timer::Timer(std::string name, int intervalMs, bool enabled)
    : name_(std::move(name)),
      interval_(std::max(intervalMs, 0)),
      enabled_(enabled),
      designInterval_(interval_),
      designEnabled_(enabled) {
    // The window stores this address, so the timer, like a control, cannot be copied.
    if (Window* window = Window::underConstruction()) window->memberTimers_.push_back(this);
}

void Timer::changed() {
    if (onStateChanged) onStateChanged();
}

void Timer::setInterval(int ms) {
    ms = std::max(ms, 0);
    if (interval_ == ms) return;
    interval_ = ms;
    changed();
}

void Timer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Timer::tick() {
    // A tick that arrives after the timer was disabled or its interval set to 0 is dropped.
    if (running() && onTick) onTick();
}

void Timer::keepDesign() {
    designInterval_ = interval_;
    designEnabled_ = enabled_;
}

void Timer::restoreDesign() {
    // Unlike a control, a timer already in its design state sends no notice.
    if (interval_ == designInterval_ && enabled_ == designEnabled_) return;
    interval_ = designInterval_;
    enabled_ = designEnabled_;
    changed();
}

// Trims spaces but no other blanks: "  Inbox " has first 2 and last 6, giving 5 characters. A
// caption of spaces alone, or an empty one, gives an empty name.
void describe(Control& control, const Label& label, std::string toolTip) {
    const std::string& caption = label.caption();
    const std::size_t first = caption.find_first_not_of(' ');
    const std::size_t last = caption.find_last_not_of(' ');
    describe(control, first == std::string::npos ? std::string() : caption.substr(first, last - first + 1),
             std::move(toolTip));
    // Only the address is kept, so the label has to live as long as the control uses it.
    control.label = &label;
}

void describeByLabels(std::initializer_list<std::pair<Control*, const Label*>> pairs) {
    // The name is trimmed but the tip is the caption as it stands. Neither pointer of a pair may
    // be null.
    for (const auto& [control, label] : pairs) describe(*control, *label, label->caption());
}

// ---- FileDialog ----

FileDialog::FileDialog(std::string name, FileDialogRequest request, std::optional<DirectoryCheck> check)
    : name_(std::move(name)), request_(std::move(request)), check_(std::move(check)) {}

void FileDialog::startIn(const std::string& directory) {
    // The directory must end in '/', since the file name is joined straight onto it.
    if (chosenBefore_ || directory.empty() || directory.back() != '/') return;
    const std::size_t slash = request_.fileName.find_last_of('/');
    // Keeps the name and swaps the directory: "/mail/" with "/old/users.dat" gives
    // "/mail/users.dat". A name without a slash is kept whole.
    request_.fileName = directory + request_.fileName.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::optional<std::string> FileDialog::show(Host& host) {
    std::optional<std::string> chosen = host.chooseFile(request_);
    if (!chosen || chosen->empty()) return chosen;
    // Remembered before the check, so a refused choice is still where the dialog opens next, and
    // startIn no longer moves it.
    request_.fileName = *chosen;
    chosenBefore_ = true;
    if (!check_) return chosen;
    // Keeps the final slash. Without any slash, npos + 1 wraps to 0 and the directory is empty.
    const std::string directory = chosen->substr(0, chosen->find_last_of('/') + 1);
    std::error_code error;
    const std::filesystem::path entry = resolvePath(directory + check_->entry);
    // Passing error makes a failed lookup count as not found instead of throwing.
    const bool holds = check_->folder ? std::filesystem::is_directory(entry, error)
                                      : std::filesystem::is_regular_file(entry, error);
    if (holds) return chosen;
    std::string others;
    for (const std::string& name : check_->otherFiles) {
        // One of these files is enough. The name is appended after resolvePath has run on the
        // directory, so it is looked up as written.
        if (std::filesystem::is_regular_file(resolvePath(directory) / name, error)) return chosen;
        others += (others.empty() ? "" : " or ") + name;
    }
    // With two names, a and b, the message goes on ", nor the a or b of" and the description of
    // the other kind.
    if (!others.empty()) others = ", nor the " + others + " of " + check_->otherDescription;
    host.messageBox(directory + " does not look like " + check_->description + ": it has no " +
                    check_->entry + (check_->folder ? " folder" : " file") + others + ".");
    return std::nullopt;
}

}  // namespace qb
