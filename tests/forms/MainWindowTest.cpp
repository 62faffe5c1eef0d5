/*
 * Drives the main window through its controls as a user would and checks what its handlers do to
 * other controls, the hub's state and the recording host. Each test gets a fresh hub and settings
 * file from the fixture, so no option or list entry carries over between tests. The rules that
 * recur are that List13 and its keys in List14 stay the same length and order, that paired check
 * boxes exclude each other, and that the two pages share one area with one of them showing at a
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "HubFixture.h"

namespace qb::test {
namespace {

using MainWindowTest = HubTest;

TEST_F(MainWindowTest, LoadPlacesTheWindowFromTheSettingsAndShowsIt) {
    // The stored numbers carry a leading blank, which reading them back has to accept.
    ASSERT_TRUE(settings.writeSetting("Main Window", "Top", " 2000"));
    ASSERT_TRUE(settings.writeSetting("Main Window", "Left", " 12000"));
    main.showPilotSettingsPage();  // the first use loads the window

    EXPECT_TRUE(main.loaded());
    EXPECT_TRUE(main.visible());
    EXPECT_EQ(main.top(), 2000);
    EXPECT_EQ(main.left(), 12000);
    EXPECT_EQ(main.clientWidth(), 9645);
    EXPECT_EQ(main.clientHeight(), 6015);
    // The first pointer set must be the hourglass, so it is up before the rest of the load shows
    // anything; later pointers are not checked here.
    ASSERT_FALSE(host.pointers.empty());
    EXPECT_EQ(host.pointers.front(), MousePointer::Hourglass);
    EXPECT_FALSE(main.Frame1.visible());  // activation took the cover panel away
}

TEST_F(MainWindowTest, LoadWithoutSettingsUsesTheDefaultPosition) {
    main.load();
    EXPECT_EQ(main.left(), 150);
    EXPECT_EQ(main.top(), 1095);
}

// The boxes work as two exclusive pairs, Check3d2 with Check3d3 and Check3d4 with Check3d6.
// Checking one sets its partner to 0, which runs the partner's own click handler in turn. That
// handler must leave the first box alone when its value is 0, or the two would undo each other.
TEST_F(MainWindowTest, OptionBoxesCascadeAsTheUsersClicksDo) {
    main.load();
    main.showMainControlsPage();

    main.Check3d3.click();  // Receive Only
    main.Check3d2.click();  // Send Only unchecks Receive Only
    EXPECT_EQ(main.Check3d3.value(), 0);
    main.Check3d3.click();
    EXPECT_EQ(main.Check3d2.value(), 0);
    main.Check3d3.click();  // unchecking changes nothing else
    EXPECT_EQ(main.Check3d2.value(), 0);
    EXPECT_EQ(main.Check3d3.value(), 0);

    main.Check3d4.click();  // Move sent mail
    EXPECT_EQ(hub.state.MoveSentOption, 1);
    EXPECT_TRUE(main.Combo4.enabled());
    EXPECT_TRUE(main.Label5.enabled());
    main.Check3d6.click();  // Delete sent mail unchecks Move, whose handling runs too
    EXPECT_EQ(hub.state.DeleteSentOption, 1);
    EXPECT_EQ(main.Check3d4.value(), 0);
    EXPECT_EQ(hub.state.MoveSentOption, 0);
    EXPECT_FALSE(main.Combo4.enabled());
    EXPECT_FALSE(main.Label5.enabled());
    main.Check3d4.click();
    EXPECT_EQ(main.Check3d6.value(), 0);
    EXPECT_EQ(hub.state.DeleteSentOption, 0);
    // This click unchecks the box, since the one before it had checked it, so Combo4 goes back to
    // disabled without Check3d6 being involved.
    main.Check3d4.click();
    EXPECT_FALSE(main.Combo4.enabled());

    main.Check3d7.click();
    main.Check3d5.click();
    EXPECT_EQ(hub.state.PurgeInboxOption, 1);
    EXPECT_EQ(hub.state.MarkOption, 1);
    EXPECT_FALSE(settings.exists());  // options change the running program only
}

// The exclusion hangs on the change of value and not on the mouse, so code that sets both boxes in
// turn ends with the second one alone.
TEST_F(MainWindowTest, SettingBothDirectionsFromCodeLeavesTheLastOne) {
    main.Check3d2.setValue(1);
    main.Check3d3.setValue(1);
    EXPECT_EQ(main.Check3d2.value(), 0);
    EXPECT_EQ(main.Check3d3.value(), 1);
}

TEST_F(MainWindowTest, RemovingSelectedTransfersKeepsTheKeysParallel) {
    // Both ways of removing must take the same path through list, keys and count, so they share
    // one set of expectations.
    const std::vector<std::pair<std::string, std::function<void(Form1&)>>> triggers{
        {"Delete key", [](Form1& f) { f.List13.userKeyDown(kDeleteKey); }},
        {"remove button", [](Form1& f) { f.command3d2.click(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        // The same window serves both triggers, so the entries left by the first have to go before
        // the second fills the lists.
        main.clearTransferList();
        fill(main.List13, {"m1", "m2", "m3", "m4", "m5"});
        fill(main.List14, {"k1", "k2", "k3", "k4", "k5"});
        // Two separated entries show that removal uses the original positions: taking out index 1
        // first moves "m4" from 3 to 2, and a plain second removal at 3 would hit "m5" or the
        // wrong key.
        main.List13.setSelected(1, true);
        main.List13.setSelected(3, true);
        trigger(main);
        EXPECT_EQ(main.List13.items(), (std::vector<std::string>{"m1", "m3", "m5"}));
        EXPECT_EQ(main.List14.items(), (std::vector<std::string>{"k1", "k3", "k5"}));
        EXPECT_EQ(main.Label6.caption(), "3");
    }
}

TEST_F(MainWindowTest, OtherKeysInTheTransferListDoNothing) {
    fill(main.List13, {"m1"});
    fill(main.List14, {"k1"});
    main.List13.setSelected(0, true);
    main.List13.userKeyDown(45);
    EXPECT_EQ(main.List13.count(), 1u);
}

TEST_F(MainWindowTest, ClearEmptiesTheTransferListAndItsKeys) {
    fill(main.List13, {"m1", "m2"});
    fill(main.List14, {"k1", "k2"});
    // The caption is set by hand because filling the lists directly does not go through the code
    // that counts; without it the "0" below would prove nothing.
    main.Label6.setCaption("2");
    main.Command3D3.click();
    EXPECT_TRUE(main.List13.empty());
    EXPECT_TRUE(main.List14.empty());
    EXPECT_EQ(main.Label6.caption(), "0");
}

TEST_F(MainWindowTest, SelectAndDeselectAllReturnToTheFirstEntry) {
    const std::vector<std::tuple<ListBox*, Button*, Button*>> cases{
        {&main.List11, &main.Command3D4, &main.Command3d7},
        {&main.List13, &main.Command3D5, &main.Command3d6},
    };
    for (auto [list, selectAll, deselectAll] : cases) {
        SCOPED_TRACE(list->name());
        selectAll->click();  // an empty list: nothing happens
        EXPECT_EQ(list->selectedCount(), 0u);
        fill(*list, {"a", "b", "c"});
        // Scrolled away from the top first, so that the 0 checked after each button is a real
        // return and not the starting value.
        list->setTopIndex(2);
        selectAll->click();
        EXPECT_EQ(list->selectedCount(), 3u);
        EXPECT_EQ(list->topIndex(), 0);
        list->setTopIndex(2);
        deselectAll->click();
        EXPECT_EQ(list->selectedCount(), 0u);
        EXPECT_EQ(list->topIndex(), 0);
    }
}

// One limited control: the exact warning it must show and the call that adds a single entry to it.
struct CapacityCase {
    const char* message;
    std::function<void(Form1&)> addOne;
};

TEST_F(MainWindowTest, ListsPastTheirCapacityWarnAndEndTheProgram) {
    const std::vector<CapacityCase> cases{
        {"Warning ! FORM1!LIST9 > 32700", [](Form1& f) { f.List9.addItem("x"); }},
        {"Warning ! FORM1!LIST10 > 32700", [](Form1& f) { f.List10.addItem("x"); }},
        {"Warning ! FORM1!LIST11 > 32700", [](Form1& f) { f.List11.addItem("x"); }},
        {"Warning ! FORM1!LIST12 > 32700", [](Form1& f) { f.List12.addItem("x"); }},
        {"Warning ! FORM1!LIST13 > 32700", [](Form1& f) { f.List13.addItem("x"); }},
        {"Warning ! FORM1!OUTLINE1 > 32700", [](Form1& f) { f.Outline1.addItem("x", 1); }},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.message);
        // Reaching the limit ends the program by an exception, so each case gets its own host and
        // hub, and messages from one cannot be counted for the next.
        RecordingHost ownHost;
        Hub ownHub(ownHost, settings);
        for (std::size_t i = 0; i < kListCapacity; ++i) c.addOne(ownHub.form1);
        c.addOne(ownHub.form1);  // the 32,701st still fits
        EXPECT_TRUE(ownHost.messages.empty());
        // Addition 32,702 is the first to fail: the control then holds 32,701 entries, which is
        // more than 32,700.
        EXPECT_THROW(c.addOne(ownHub.form1), ProgramEnd);
        EXPECT_EQ(ownHost.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ownHost.endedWith.has_value());
    }
    // The working lists without a warning of their own have no such limit.
    for (std::size_t i = 0; i <= kListCapacity + 1; ++i) main.List1.addItem("x");
    // List1 took 32,702 entries above, the number that ends the program for the limited lists,
    // without a message.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainWindowTest, FoldersShowOpenWhenExpandedAndLeavesKeepTheirPicture) {
    main.Outline1.addItem("Mail", 1);
    main.Outline1.addItem("Incoming", 2);
    main.Outline1.addItem("Sent", 1);
    main.Outline1.setExpanded(0, true);
    EXPECT_EQ(main.Outline1.item(0).picture, OutlinePicture::Open);
    main.Outline1.userSetExpanded(0, false);
    EXPECT_EQ(main.Outline1.item(0).picture, OutlinePicture::Closed);
    // "Sent" has no deeper entry after it, so it is a leaf, and expanding or collapsing it must
    // not give it a folder picture.
    main.Outline1.setExpanded(2, true);
    EXPECT_EQ(main.Outline1.item(2).picture, OutlinePicture::Leaf);
    main.Outline1.setExpanded(2, false);
    EXPECT_EQ(main.Outline1.item(2).picture, OutlinePicture::Leaf);
}

// Records every visibility change of the main window's controls, and the event pauses.
std::vector<std::string> recordPageSwitch(Form1& f, RecordingHost& h, const std::function<void()>& action) {
    std::vector<std::string> log;
    for (Control* c : f.controls()) {
        // onStateChanged also fires for captions, colours and layout, so each handler keeps the
        // last visibility it saw and logs only a flip. The init-capture holds that value per
        // control, and mutable lets the handler update it.
        c->onStateChanged = [&log, c, shown = c->visible()]() mutable {
            if (c->visible() == shown) return;
            shown = c->visible();
            log.push_back((shown ? "+" : "-") + c->name());
        };
    }
    h.onDoEvents = [&log] { log.push_back("doEvents"); };
    action();
    // The handlers hold a reference to the local log, so they must be taken off before it goes out
    // of scope.
    for (Control* c : f.controls()) c->onStateChanged = nullptr;
    h.onDoEvents = nullptr;
    return log;
}

// The log cut at each pause, each part in name order: what a page switch hides before the
// pause and shows after it (the order within one part is not seen by anyone).
std::vector<std::vector<std::string>> phases(const std::vector<std::string>& log) {
    // Starts with one empty part for what comes before the first pause; each pause opens another.
    // So "-A", "doEvents", "+B" becomes {"-A"} and {"+B"}, and an empty part stays when nothing
    // happens on one side.
    std::vector<std::vector<std::string>> out(1);
    for (const auto& entry : log) {
        if (entry == "doEvents") {
            out.emplace_back();
        } else {
            out.back().push_back(entry);
        }
    }
    for (auto& phase : out) std::sort(phase.begin(), phase.end());
    return out;
}

TEST_F(MainWindowTest, PagesSwitchHidingFirstThenLettingEventsRunThenShowing) {
    // Loaded before recording starts, so that the changes made by loading itself stay out of the
    // log.
    main.load();
    std::vector<std::string> toMain = recordPageSwitch(main, host, [&] { main.Label15.click(); });
    // Whole parts are compared, so a control that is forgotten, switched twice or shown before the
    // pause fails the test. A control to be added to either page belongs in both lists, with
    // opposite signs.
    EXPECT_EQ(phases(toMain),
              phases(std::vector<std::string>{
                  "-Label1",  "-Label3",   "-Label5",   "-Label13",  "-Image1",   "-Shape1",  "-Combo1",
                  "-Combo2",  "-Combo3",   "-Combo4",   "-Line4",    "-Label27",  "doEvents", "+Image2",
                  "+Line3",   "+Shape2",   "+Shape6",   "+Shape7",   "+Shape8",   "+Label21", "+Label22",
                  "+Label23", "+Label24",  "+Check3d2", "+Label20",  "+Check3d3", "+Label19", "+Check3d7",
                  "+Label17", "+Check3d5", "+Label18",  "+Check3d6", "+Label16",  "+Check3d4"}));
    EXPECT_TRUE(main.mainControlsPageShowing());

    std::vector<std::string> toPilot = recordPageSwitch(main, host, [&] { main.Label14.click(); });
    EXPECT_EQ(phases(toPilot),
              phases(std::vector<std::string>{
                  "-Image2",   "-Label22", "-Label23",  "-Label24",  "-Line3",    "-Shape2",   "-Shape6",
                  "-Shape7",   "-Shape8",  "-Label21",  "-Check3d2", "-Label20",  "-Check3d3", "-Label19",
                  "-Check3d7", "-Label17", "-Check3d5", "-Label18",  "-Check3d6", "-Label16",  "-Check3d4",
                  "doEvents",  "+Label27", "+Line4",    "+Shape1",   "+Combo1",   "+Combo2",   "+Combo3",
                  "+Combo4",   "+Label1",  "+Label3",   "+Label5",   "+Label13",  "+Image1"}));
    EXPECT_FALSE(main.mainControlsPageShowing());
}

TEST_F(MainWindowTest, OutlineGrowsOverEitherPageAndShrinksBack) {
    struct PageCase {
        const char* page;
        bool mainControls;
    };
    for (PageCase page : {PageCase{"Pilot Settings", false}, PageCase{"Main Controls", true}}) {
        SCOPED_TRACE(page.page);
        if (page.mainControls) {
            main.showMainControlsPage();
        } else {
            main.showPilotSettingsPage();
        }
        std::vector<Control*> covered{&main.Combo1, &main.Combo2, &main.Combo3, &main.Combo4};
        std::vector<Control*> other{&main.Check3d2, &main.Check3d3, &main.Check3d7,
                                    &main.Check3d5, &main.Check3d6, &main.Check3d4};
        // On the Main Controls page the check boxes are the ones in the way of the outline, and
        // the combo boxes are already hidden.
        if (page.mainControls) std::swap(covered, other);
        // Taken before the click, since the second click must bring back exactly these rectangles.
        const Rect outline = main.Outline1.layout();
        const Rect shape = main.Shape3.layout();
        const Rect toggle = main.Command3d13.layout();
        const Rect subfolders = main.Command3d10.layout();

        main.Command3d13.click();
        EXPECT_EQ(main.Command3d13.caption(), "^");
        for (Control* c : covered) EXPECT_FALSE(c->visible()) << c->name();
        for (Control* c : other) EXPECT_EQ(c->visible(), false) << c->name();  // the other page stays hidden
        // The outline and Shape3 grow by 3510 while the two buttons move down by the same amount
        // without changing size, so they keep their place at the lower edge.
        EXPECT_EQ(main.Outline1.layout().height, outline.height + 3510);
        EXPECT_EQ(main.Shape3.layout().height, shape.height + 3510);
        EXPECT_EQ(main.Command3d13.layout().top, toggle.top + 3510);
        EXPECT_EQ(main.Command3d10.layout().top, subfolders.top + 3510);
        EXPECT_EQ(main.Label1.visible(), !page.mainControls);  // labels stay, behind the outline
        EXPECT_EQ(main.Label21.visible(), page.mainControls);

        main.Command3d13.click();
        EXPECT_EQ(main.Command3d13.caption(), "v");
        for (Control* c : covered) EXPECT_TRUE(c->visible()) << c->name();
        // Shrinking may bring back only the controls of the page that is showing; restoring both
        // sets would lay one page over the other.
        for (Control* c : other) EXPECT_FALSE(c->visible()) << c->name();
        EXPECT_EQ(main.Outline1.layout(), outline);
        EXPECT_EQ(main.Shape3.layout(), shape);
        EXPECT_EQ(main.Command3d13.layout(), toggle);
        EXPECT_EQ(main.Command3d10.layout(), subfolders);
    }
}

TEST_F(MainWindowTest, WindowsStartWithTheirDesignedStates) {
    // One control with the enabled and visible flags it must have as created. The test opens no
    // window, so these are the controls' own flags, which is why Combo4 can be visible here.
    struct Case {
        const Control* control;
        bool enabled;
        bool visible;
    };
    const Form5& setup = hub.form5;
    for (const Case& c :
         {Case{&main.Combo4, false, true}, Case{&main.Label5, false, true}, Case{&main.Frame1, true, true},
          Case{&main.Image2, true, false}, Case{&main.Check3d4, true, false}, Case{&main.Shape2, true, false},
          Case{&main.Line3, true, false}, Case{&main.List14, true, false}, Case{&main.Text7, true, false},
          Case{&setup.Text1, false, true}, Case{&setup.Text2, false, true}, Case{&setup.Frame1, true, true},
          Case{&hub.form2.Frame1, true, true}}) {
        EXPECT_EQ(c.control->enabled(), c.enabled) << c.control->name();
        EXPECT_EQ(c.control->visible(), c.visible) << c.control->name();
    }
    EXPECT_EQ(main.Label2.caption(), "Next Transfer at");
    EXPECT_EQ(main.Label8.caption(), " No selected folder ");
    EXPECT_EQ(main.Label6.caption(), "0");
    EXPECT_FALSE(main.outlineGrown());
    EXPECT_FALSE(main.mainControlsPageShowing());
    EXPECT_EQ(main.caption(), "Quillbay");
    EXPECT_EQ(setup.caption(), "Quillbay Setup");
    EXPECT_EQ(hub.form2.caption(), "");
    // Hidden working lists sit outside the client area.
    EXPECT_GE(main.List9.layout().left, main.design().clientWidth);
}

// No load is called, so the two timers of the main window must already be running once the hub
// exists, while Form2's waits for showSplash.
TEST_F(MainWindowTest, TimersRunFromCreation) {
    EXPECT_TRUE(main.Timer1.running());
    EXPECT_EQ(main.Timer1.interval(), 55000);
    EXPECT_TRUE(main.Timer2.running());
    EXPECT_EQ(main.Timer2.interval(), 500);
    EXPECT_FALSE(hub.form2.Timer1.running());
}

}  // namespace
}  // namespace qb::test
