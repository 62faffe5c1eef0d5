/*
 * Builds and runs the main window through which mail passes between an AOL user's mail store and a
 * Pilot's Memo Pad. The constructor sets the starting visibility, stacks the controls, then has
 * them described and given their handlers. Later clicks either switch pages, resize the folder
 * tree, edit the transfer list or write an option into the shared SettingsState. Little state is
 * kept apart from the controls: the showing page is read from the visibility of Label22, the tree
 * size from the caption of Command3d13. List13 and List14 form one table, lines and keys, so a
 * change to one must be made to the other.
 */
#include "ui/forms/Form1.h"

#include <initializer_list>
#include <string>

#include "ui/forms/StoredNumber.h"

namespace qb {

namespace {

// Sizes are in twips. The left and top given here are starting values that handleLoad() replaces
// with the stored position. The client width must stay below 10200, the left edge of kOffscreen,
// or the working controls would lie inside the window.
WindowDesign mainWindowDesign() {
    WindowDesign d;
    d.caption = "Quillbay";
    d.left = 150;
    d.top = 1095;
    d.clientWidth = 9645;
    d.clientHeight = 6015;
    d.border = BorderStyle::FixedSingle;
    d.minButton = true;
    d.icon = "quillbay";
    return d;
}

void setVisibleAll(std::initializer_list<Control*> controls, bool visible) {
    for (Control* c : controls) c->setVisible(visible);
}

// The early return keeps setTopIndex(0) from naming an entry that an empty list doesn't have.
void selectAllOf(ListBox& list) {
    if (list.empty()) return;
    list.setAllSelected(true);
    list.setTopIndex(0);
}

void deselectAllOf(ListBox& list) {
    if (list.empty()) return;
    list.setAllSelected(false);
    list.setTopIndex(0);
}

}  // namespace

// The window keeps references to settings and state, so both must outlive it. The handlers capture
// this and the page lists hold addresses of members, so the window must also stay at one place in
// memory.
Form1::Form1(Host& host, Settings& settings, SettingsState& state)
    : Window(host, "Form1", mainWindowDesign()), settings_(settings), state_(state) {
    // The Pilot Settings page shows first; the Main Controls page waits hidden.
    setPageVisible(mainControlsPage_, false);
    // The option boxes and their labels are not part of mainControlsPage_, so hiding that page
    // takes this second call.
    setOptionPairsVisible(false);
    // The SentMail category starts disabled together with its label; the click handler of Check3d4
    // enables both when the box is checked.
    Combo4.setEnabled(false);
    Label5.setEnabled(false);
    setVisibleAll({&List1, &List2, &List9, &List10, &List12, &List14, &List3, &List4, &List6, &List7, &List5,
                   &Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7},
                  false);
    Image1.upArrowPointer = true;
    Text1.unicode = true;

    // Back to front. The grown outline must cover the page area, so it comes after the pages.
    addControls(
        {&Label4,      &Label12,    &Label25,     &Label14,     &Label15,    &Shape1,      &Shape2,
         &Line3,       &Label13,    &Combo2,      &Label1,      &Combo1,     &Label3,      &Combo3,
         &Label5,      &Combo4,     &Line4,       &Image1,      &Label27,    &Image2,      &Label22,
         &Shape6,      &Label21,    &Check3d2,    &Label20,     &Check3d3,   &Label23,     &Shape7,
         &Label19,     &Check3d7,   &Label24,     &Shape8,      &Label17,    &Check3d5,    &Label18,
         &Check3d6,    &Label16,    &Check3d4,    &Outline1,    &Shape3,     &Command3d13, &Command3d10,
         &Line2,       &Label8,     &Label10,     &Label9,      &List11,     &Shape5,      &Command3d9,
         &Command3d8,  &Command3D4, &Command3d7,  &command3d1,  &command3d2, &Label11,     &Label7,
         &Label6,      &List13,     &Shape4,      &Label26,     &Command3d6, &Command3D5,  &Command3D3,
         &Command3d11, &Label2,     &Command3d14, &Command3d12, &List1,      &List2,       &List9,
         &List10,      &List12,     &List14,      &List3,       &List4,      &List6,       &List7,
         &List5,       &Text1,      &Text2,       &Text3,       &Text4,      &Text5,       &Text6,
         &Text7,       &Frame1});
    addTimers({&Timer1, &Timer2});
    describeControls();
    wireHandlers();
    warnOnCapacity();
    keepDesign();
}

void Form1::describeControls() {
    // Label4 lies wholly within the rectangle of Outline1, which is added after it and so covers
    // it.
    Label4.coveredByDesign = true;
    describe(Outline1, "Folders",
             "The folders of the AOL user's mail store; choose one to list its messages");
    describe(Command3d13, "Folder tree size", "Makes the folder tree taller, or gives it back its size");
    describe(Command3d10, "Show subfolders messages", "Lists the messages of the subfolders too");
    describe(Label14, "Pilot Settings", "Shows the Pilot user and the Memo Pad categories");
    describe(Label15, "Main Controls", "Shows the transfer options");
    describe(Combo2, Label13, "The Pilot user whose Memo Pad takes and gives the mail");
    describe(Combo1, Label1, "The Memo Pad category the messages go to");
    describe(Combo3, Label3, "The Memo Pad category whose memos are sent");
    describe(Combo4, Label5, "The Memo Pad category sent memos move to");
    describe(Image1, "About", "About Quillbay");
    describeByLabels({{&Check3d2, &Label21},
                      {&Check3d3, &Label20},
                      {&Check3d7, &Label19},
                      {&Check3d5, &Label17},
                      {&Check3d6, &Label18},
                      {&Check3d4, &Label16}});
    describe(List11, "Folder messages", "The messages of the folder; Enter or a double-click shows one");
    describe(command3d1, "Add to Pilot InBox", "Puts the selected messages on the Pilot InBox list");
    describe(command3d2, "Remove from Pilot InBox",
             "Takes the selected messages off the Pilot InBox list (Delete)");
    describe(List13, "Pilot InBox", "The messages the next transfer carries to the Pilot");
    describe(Label26, "HotSync", "Switches the Memo Pad conduit of the Pilot user's HotSync");
    describe(Command3d11, "START", "Transfers the mail both ways now");
    describe(Command3d14, "Update", "Reads the mail store again");
    describe(Command3d12, "Setup", "Directories, AOL user, transfer time and signature");
    // The two pairs of list buttons read alike: each is named for its list.
    describe(Command3D4, "Select All folder messages");
    describe(Command3d7, "Deselect All folder messages");
    describe(Command3D5, "Select All Pilot InBox");
    describe(Command3d6, "Deselect All Pilot InBox");
    // The tabs tell which page shows: the Main Controls page has its titles visible.
    Label14.accessibleRole = AccessibleRole::PageTab;
    // Both tabs derive their state from Label22 when asked, so there is no flag to keep in step
    // with the page switch.
    Label14.accessibleOn = [this] { return !Label22.visible(); };
    Label15.accessibleRole = AccessibleRole::PageTab;
    Label15.accessibleOn = [this] { return Label22.visible(); };
    Label26.accessibleRole = AccessibleRole::ToggleButton;
    Label2.accessibleRole = AccessibleRole::StatusLine;
}

void Form1::wireHandlers() {
    // The page tabs, the HotSync switch and the About picture work from the keyboard too.
    for (Label* key : std::initializer_list<Label*>{&Label14, &Label15, &Image1, &Label26})
        key->tabStop = true;
    Label14.onClick = [this] { showPilotSettingsPage(); };
    Label15.onClick = [this] { showMainControlsPage(); };
    Command3d13.onClick = [this] { toggleOutlineSize(); };
    // The "About" caption lies over the picture; a click on it means the picture.
    Label27.onClick = [this] { Image1.click(); };

    // Send Only and Receive Only exclude each other. Only a checked box clears its partner, so
    // both may be off. Unlike the other four boxes, these two write nothing to state_ here.
    Check3d2.onClick = [this] {
        if (Check3d2.checked()) Check3d3.setValue(0);
    };
    Check3d3.onClick = [this] {
        if (Check3d3.checked()) Check3d2.setValue(0);
    };
    Check3d7.onClick = [this] { state_.PurgeInboxOption = static_cast<std::int16_t>(Check3d7.value()); };
    Check3d5.onClick = [this] { state_.MarkOption = static_cast<std::int16_t>(Check3d5.value()); };
    // Deleting and moving sent mail exclude each other in the same way: checking one clears the
    // other, and unchecking one leaves the other alone.
    Check3d6.onClick = [this] {
        state_.DeleteSentOption = static_cast<std::int16_t>(Check3d6.value());
        if (Check3d6.checked()) Check3d4.setValue(0);
    };
    Check3d4.onClick = [this] {
        state_.MoveSentOption = static_cast<std::int16_t>(Check3d4.value());
        if (Check3d4.checked()) Check3d6.setValue(0);
        Combo4.setEnabled(Check3d4.checked());
        Label5.setEnabled(Check3d4.checked());
    };

    Command3D4.onClick = [this] { selectAllOf(List11); };
    Command3d7.onClick = [this] { deselectAllOf(List11); };
    Command3D5.onClick = [this] { selectAllOf(List13); };
    Command3d6.onClick = [this] { deselectAllOf(List13); };
    Command3D3.onClick = [this] { clearTransferList(); };
    command3d2.onClick = [this] { removeSelectedTransfers(); };
    // Delete goes through the button's click, so key and button share one path and the keys in
    // List14 are removed too.
    List13.onKeyDown = [this](int keyCode) {
        if (keyCode == kDeleteKey) command3d2.click();
    };

    // A leaf keeps its picture; other entries change between Open and Closed as they expand and
    // collapse.
    Outline1.onExpand = [this](std::size_t index) {
        if (Outline1.item(index).picture != OutlinePicture::Leaf)
            Outline1.setPicture(index, OutlinePicture::Open);
    };
    Outline1.onCollapse = [this](std::size_t index) {
        if (Outline1.item(index).picture != OutlinePicture::Leaf) {
            Outline1.setPicture(index, OutlinePicture::Closed);
        }
    };
}

void Form1::warnOnCapacity() {
    // Makes one handler per list. The handler keeps the bare pointer name and uses it long after
    // this method returns, so pass string literals, which live as long as the program. For "LIST9"
    // the box reads "Warning ! FORM1!LIST9 > 32700", and the program ends once the box returns.
    auto warn = [this](const char* name) {
        return [this, name] {
            host().explain(std::string("the list ") + name +
                           " of the main window would hold more than the 32,700 entries a list can hold");
            host().advise(
                "Quillbay ends now. Spread the mail over more folders with the AOL application, or put fewer "
                "messages on the Pilot InBox list; then start Quillbay again.");
            host().messageBox(std::string("Warning ! FORM1!") + name + " > 32700");
            endProgram(host());
        };
    };
    List9.onCapacityExceeded = warn("LIST9");
    List10.onCapacityExceeded = warn("LIST10");
    List11.onCapacityExceeded = warn("LIST11");
    List12.onCapacityExceeded = warn("LIST12");
    List13.onCapacityExceeded = warn("LIST13");
    Outline1.onCapacityExceeded = warn("OUTLINE1");
}

void Form1::handleLoad() {
    host().setMousePointer(MousePointer::Hourglass);
    // The stored position is applied before show(), so the window appears there at once instead of
    // jumping to it.
    setTop(readStoredNumber(settings_, setting::kMainWindowTop));
    setLeft(readStoredNumber(settings_, setting::kMainWindowLeft));
    show();
}

// Frame1 is added last and so lies in front. It reaches from -420 to 10155 across and from -375 to
// 6600 down, more than the client area of 9645 by 6015, and hides the window's contents until
// activation.
void Form1::handleActivate() { Frame1.setVisible(false); }

// The old page goes before the new one comes, with pending events handled in between. At that
// moment neither page is visible, so mainControlsPageShowing() is already false for code run by
// those events.
void Form1::showPilotSettingsPage() {
    load();
    setPageVisible(mainControlsPage_, false);
    setOptionPairsVisible(false);
    host().doEvents();
    setPageVisible(pilotSettingsPage_, true);
}

void Form1::showMainControlsPage() {
    load();
    setPageVisible(pilotSettingsPage_, false);
    host().doEvents();
    // Showing this page makes Label22 visible, which turns mainControlsPageShowing() true; the
    // option pairs follow separately.
    setPageVisible(mainControlsPage_, true);
    setOptionPairsVisible(true);
}

void Form1::setPageVisible(const std::vector<Control*>& page, bool visible) {
    for (Control* c : page) c->setVisible(visible);
}

void Form1::setOptionPairsVisible(bool visible) { setPageVisible(optionPairs_, visible); }

// Touches the boxes without their labels, which setOptionPairsVisible() would change as well.
void Form1::setOptionBoxesVisible(bool visible) {
    for (CheckBox* box : {&Check3d2, &Check3d3, &Check3d7, &Check3d5, &Check3d6, &Check3d4}) {
        box->setVisible(visible);
    }
}

void Form1::setCategoryListsVisible(bool visible) {
    for (ComboBox* combo : {&Combo1, &Combo2, &Combo3, &Combo4}) combo->setVisible(visible);
}

// A negative amount undoes an equal positive one. With by = 300 the outline's height goes from
// 1815 to 2115 and the top of Command3d13 from 2175 to 2475, so the buttons stay at the outline's
// lower edge. The frame Shape3 grows by the same amount and keeps its margin.
void Form1::growOutline(int by) {
    auto grow = [by](Control& c) {
        // layout() is read into a local Rect, so the change takes effect only through setLayout().
        Rect r = c.layout();
        r.height += by;
        c.setLayout(r);
    };
    auto lower = [by](Control& c) {
        Rect r = c.layout();
        r.top += by;
        c.setLayout(r);
    };
    grow(Outline1);
    lower(Command3d13);
    lower(Command3d10);
    grow(Shape3);
}

// The button's caption is the toggle's only memory: outlineGrown() compares it with "^", so
// changing that text in one place breaks the toggle. Boxes or category lists are hidden before the
// outline grows over them and shown again only after it has shrunk. The page's labels and shapes
// stay visible beneath the outline.
void Form1::toggleOutlineSize() {
    load();
    if (!outlineGrown()) {
        Command3d13.setCaption("^");
        if (mainControlsPageShowing()) {
            setOptionBoxesVisible(false);
        } else {
            setCategoryListsVisible(false);
        }
        growOutline(kOutlineGrowth);
    } else {
        Command3d13.setCaption("v");
        growOutline(-kOutlineGrowth);
        if (!mainControlsPageShowing()) {
            setCategoryListsVisible(true);
        } else {
            setOptionBoxesVisible(true);
        }
    }
}

// Lines and keys are emptied together, since a key left in List14 would be paired with the next
// line added to List13.
void Form1::clearTransferList() {
    List13.clear();
    List14.clear();
    showTransferCount();
}

// With lines A, B, C, D and B and D selected, List13 keeps A and C, List14 keeps their two keys,
// and Label6 shows 2.
void Form1::removeSelectedTransfers() {
    // The keys stay parallel: the same positions go from both lists, in one pass each.
    std::vector<std::size_t> removed = List13.removeSelected();
    List14.removeIndexes(removed);
    showTransferCount();
}

// The label does not follow the list by itself; call this after any change to the entries of
// List13.
void Form1::showTransferCount() { Label6.setCaption(std::to_string(List13.count())); }

}  // namespace qb
