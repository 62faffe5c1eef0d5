/*
 * Pins down the event and state rules of the form controls, each tested alone with no window or
 * host around it. The tests hang counters or recording lambdas on a control's handlers, drive it
 * from code or through its user calls, and compare what ran with what the control then holds. The
 * difference between the two routes matters most for the list boxes, where code and user do not
 * raise the same clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/Controls.h"

namespace qb {
namespace {

using Mode = ListBox::SelectionMode;

// The click handler runs after the new item is in place, which is why text() inside it already
// gives "b", "b" and "c".
TEST(ListBoxTest, SettingTheCurrentItemFromCodeRunsTheClickLikeAUser) {
    ListBox list("List1");
    int clicks = 0;
    std::vector<std::string> seen;
    list.onClick = [&] {
        ++clicks;
        seen.push_back(list.text());
    };
    for (const char* s : {"a", "b", "c"}) list.addItem(s);

    list.setListIndex(1);
    list.setListIndex(1);  // the same item again is still a click
    list.setSelected(2, true);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "b", "c"}));
    EXPECT_TRUE(list.selected(2));
    EXPECT_FALSE(list.selected(1));  // one selection in a single-selection list

    // Going from item 2 to none is a change and counts as the fourth click, while the second call
    // finds nothing to clear. So -1 differs from a real index, where a repeat clicks again.
    list.setListIndex(-1);
    list.setListIndex(-1);  // no change, no click
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(list.text(), "");
    list.setListIndex(7);  // out of range means none
    EXPECT_EQ(list.listIndex(), -1);
}

TEST(ListBoxTest, RemovalKeepsTheCurrentItemOnItsEntry) {
    ListBox list("List9");
    for (const char* s : {"a", "b", "c", "d"}) list.addItem(s);
    list.setListIndex(2);
    // The current index follows the entry and not the position: "c" moves from 2 to 1 when the
    // entry before it goes.
    list.removeItem(0);
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.text(), "c");
    list.removeItem(1);  // the current item itself
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "d"}));
}

TEST(ListBoxTest, RemovingTheSelectedEntriesOfAFullListLeavesTheOthersInOrder) {
    ListBox list("List13", Mode::Extended);
    ListBox keys("List14");
    for (std::size_t i = 0; i < kListCapacity; ++i) {
        list.addItem(std::to_string(i), i % 3 == 0);
        keys.addItem("k" + std::to_string(i));
    }
    // In an extended list the current item is separate from the selection: entry 4 becomes current
    // without being selected, and the entries picked above stay selected.
    list.setListIndex(4);
    // The returned indexes are positions from before the removal, so the same list can be applied
    // to a parallel list that has not been touched yet.
    std::vector<std::size_t> removed = list.removeSelected();
    keys.removeIndexes(removed);

    ASSERT_EQ(removed.size(), kListCapacity / 3);
    EXPECT_EQ(list.count(), kListCapacity - kListCapacity / 3);
    EXPECT_EQ(keys.count(), list.count());
    EXPECT_EQ(list.selectedCount(), 0u);
    for (std::size_t i = 0; i < list.count(); ++i) {
        // Survivors come in pairs between the removed multiples of three: i = 0, 1, 2, 3 gives 1,
        // 2, 4, 5.
        std::size_t original = i + i / 2 + 1;  // every third entry is gone
        ASSERT_EQ(list.item(i), std::to_string(original));
        ASSERT_EQ(keys.item(i), "k" + std::to_string(original));
    }
    EXPECT_EQ(list.text(), "4");
}

TEST(ListBoxTest, ExtendedSelectionFromCodeRunsNoClickButTheUsersDoes) {
    ListBox list("List11", Mode::Extended);
    int clicks = 0;
    list.onClick = [&] { ++clicks; };
    for (const char* s : {"a", "b", "c"}) list.addItem(s);

    list.setSelected(0, true);
    list.setAllSelected(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list.selectedCount(), 3u);

    list.userClick(1);  // a plain click selects that entry alone
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.selectedIndexes(), (std::vector<std::size_t>{1}));
    // The whole new selection arrives as one click, the second in this test; the order of the
    // indexes passed in does not matter.
    list.userSetSelection({2, 0}, 2);
    EXPECT_EQ(list.selectedIndexes(), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list.listIndex(), 2);

    list.setEnabled(false);
    list.userClick(0);
    EXPECT_EQ(clicks, 2);
}

TEST(ListBoxTest, CapacityHandlerRunsBeforeAnAdditionPastTheLimit) {
    ListBox list("List12");
    int warnings = 0;
    list.onCapacityExceeded = [&] { ++warnings; };
    for (std::size_t i = 0; i < kListCapacity; ++i) list.addItem("x");
    // The limit is tested on the count before the addition, so entry kListCapacity + 1 still goes
    // in and only the next one calls the handler.
    list.addItem("one more");
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(list.count(), kListCapacity + 1);
    list.addItem("too many");
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(list.count(), kListCapacity + 1);  // a handler that returns still adds nothing
}

// Only two of these calls change the value: the first setValue to 1 and the first click back to 0.
// The 5 is stored as 1, so it is no change to a box already checked.
TEST(CheckBoxTest, ChangingTheValueRunsTheClickOnce) {
    CheckBox box("Check3d2");
    std::vector<int> values;
    box.onClick = [&] { values.push_back(box.value()); };
    box.setValue(1);
    box.setValue(1);
    box.setValue(5);  // any non-zero value checks the box
    box.click();
    box.setVisible(false);
    box.click();  // a hidden box cannot be clicked
    EXPECT_EQ(values, (std::vector<int>{1, 0}));
    EXPECT_EQ(box.value(), 0);
}

TEST(ControlTest, EveryChangeIsToldAndNoChangeIsNot) {
    Label label("Label2");
    int told = 0;
    label.onStateChanged = [&] { ++told; };
    label.setCaption("Next Transfer at");
    label.setCaption("Next Transfer at");
    label.setEnabled(false);
    label.setColors(0xC0C0C0, 0x000000);  // the colours it has
    label.setLayout({1, 2, -5, 4});
    // The three are the first caption, the disabling and the new layout.
    EXPECT_EQ(told, 3);
    EXPECT_EQ(label.layout().width, 0);  // never a negative size
}

TEST(TextBoxTest, DiscardedKeysAreNotTyped) {
    TextBox box("Text1");
    // The handler gets each key by reference before it is added to the text, and setting it to 0
    // drops that key.
    box.onKeyPress = [](char& key) {
        if (key == 'x') key = 0;
    };
    box.type("axbx\r");
    EXPECT_EQ(box.text(), "ab\r");
}

TEST(OutlineTest, FoldersFollowTheirChildrenAndShowOnlyUnderExpandedParents) {
    Outline tree("Outline1");
    tree.addItem("Mail", 1);
    tree.addItem("Incoming", 2);
    tree.addItem("Old", 3);
    tree.addItem("Sent", 1);
    // An entry counts as a folder once the entry after it has a deeper level: "Mail" at 1 is
    // followed by "Incoming" at 2, but "Old" at 3 by "Sent" at 1.
    EXPECT_EQ(tree.item(0).picture, OutlinePicture::Closed);
    EXPECT_EQ(tree.item(1).picture, OutlinePicture::Closed);
    EXPECT_EQ(tree.item(2).picture, OutlinePicture::Leaf);
    EXPECT_EQ(tree.item(3).picture, OutlinePicture::Leaf);

    std::vector<std::size_t> expanded;
    tree.onExpand = [&](std::size_t i) { expanded.push_back(i); };
    EXPECT_TRUE(tree.isShown(3));
    EXPECT_FALSE(tree.isShown(1));
    tree.setExpanded(0, true);
    tree.setExpanded(0, true);  // already expanded: no event
    EXPECT_TRUE(tree.isShown(1));
    EXPECT_FALSE(tree.isShown(2));
    tree.setExpanded(1, true);
    EXPECT_TRUE(tree.isShown(2));
    tree.setExpanded(0, false);
    EXPECT_FALSE(tree.isShown(2));  // a collapsed grandparent hides it
    // Collapsing entry 0 adds nothing here, as onExpand is told of expansions only.
    EXPECT_EQ(expanded, (std::vector<std::size_t>{0, 1}));
}

TEST(TimerTest, TicksOnlyWhileEnabledWithAnInterval) {
    Timer timer("Timer1", 2000, false);
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    // Ticks while disabled or with an interval of 0 are swallowed, which leaves the one in
    // between.
    timer.tick();
    timer.setEnabled(true);
    timer.tick();
    timer.setInterval(0);
    timer.tick();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace qb
